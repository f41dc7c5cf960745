#pragma once
// The shop service "Kolvane Mobile": its address, the firm's account, the
// forms of every request the program sends it and the readers of its
// replies. No window here; the account window, the shop orders window and
// their tests build on these.
//
// Requests (every one a POST whose form body is built with cUrlVars, values
// percent-encoded; the account never travels in an address):
//   /dev/login2.php       id, haslo, ver                   XML /Doc/Status ...
//   /mobile_cennik.txt    GET, no body                     plain text
//   /dev/getSzablony.php  id, haslo, ver                   layout list
//                         id, haslo, id_szablon            one layout
//   /dev/update.php       id, haslo, del=1                 "1" done
//   /dev/update2.php      the shop settings (SaveBody)     "1" saved, "3" taken
//   /dev/zamowienia2.php  id, haslo                        orders document
//                         haslo, id, items (ids by ",")    document "1" done
// Texts in the XML replies travel as hex text (HexToString).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

struct XmlDocument;
struct XmlNode;

namespace mobile {

// Kolvane.ini [internet] sklep without a trailing "/"; the reserved
// https://sklep.kolvane.example, where nothing answers, when unset.
QString ShopServiceUrl();
// ShopServiceUrl() + path ("/dev/login2.php").
QString ShopAddress(const QString& path);
// The firm's own shop site: the identifier percent-encoded as one path
// segment between "/" and "/", or ".../Brak_Identyfikatora" for "".
QString SiteAddress(const QString& identifier);

// The firm's account as the options keep it, the password in clear.
struct Account {
  QString id;
  QString haslo;
};
// mobile_id and mobile_pass of the open company file (through the options
// table); "" for rows that are missing or a password that cannot be opened.
Account ReadAccount();
// Stores the password (protected) and then the identifier; false when a row
// could not be written. Throws std::runtime_error when the password cannot
// be protected.
bool StoreAccount(const Account& account);

// ---- Request bodies ----
QString LoginBody(const QString& id, const QString& haslo);
QString LayoutListBody(const QString& id, const QString& haslo);
QString LayoutBody(const QString& id, const QString& haslo, qint64 idSzablon);
QString DeactivateBody(const QString& id, const QString& haslo);
QString FetchBody(const QString& id, const QString& haslo);
QString DeleteBody(const QString& id, const QString& haslo, const QList<qint64>& items);

// ---- The settings page ----
constexpr int kSitePlanCount = 7;
// The seven layout elements: the items of the element list and their nodes
// under /Doc/SitePlan (also the names saving sends, after "siteplan_").
extern const std::array<const char*, kSitePlanCount> kSitePlanNames;
extern const std::array<const char*, kSitePlanCount> kSitePlanNodes;

struct Wysylka {
  QString waga;  // as shown, in the user's number form
  QString cena;
};

struct ShopSettings {
  bool hasloIs = false;
  bool wysylkaIs = false;
  QString id;
  QString dane;
  QString nazwa;
  QString brakImgBig;
  QString brakImgSmall;
  QString endinfo;
  std::array<QString, kSitePlanCount> sitePlan;
  QVector<Wysylka> wysylka;
};

// The settings part of a login reply. Throws std::runtime_error (a Polish
// description) at the first node or attribute missing or a number that is
// none; `out` keeps what was read before.
void ReadSettings(XmlNode* doc, ShopSettings* out);

// What saving sends besides the shop settings: the account's present
// identifier and password (the login page's fields) and the new password.
struct SaveRequest {
  QString haslo;
  QString id;
  QString hasloNew;
  ShopSettings settings;  // settings.id is the new identifier
};
QString SaveBody(const SaveRequest& request);

struct Szablon {
  QString nazwa;
  qint64 id = 0;
};
// The layout list: rows by "[kolvane_row]", name and id by "[kolvane_br]".
// Throws std::runtime_error for no row, a row without an id or an id that is
// no number; `out` keeps the rows read before.
void ReadLayoutList(const QString& reply, QList<Szablon>* out);
// One layout's seven texts (parts 2 to 8); throws for fewer than nine parts.
std::array<QString, kSitePlanCount> ReadLayout(const QString& reply);

// ---- Replies as XML ----
// Parses a reply body. False with the Polish reason: "Brak odpowiedzi
// serwera usługi." for "" or "0", else "Niepoprawny dokument XML (wiersz n,
// kolumna m).".
bool LoadReply(const QString& reply, XmlDocument& doc, QString* reason);
// LoadReply in a thread beside the caller's, whose events go on meanwhile
// in a local event loop (as they do while SendToNet waits): a window stays
// answering while a reply is read. The reading always ends by itself; its
// cost is bounded by the reply's size.
bool LoadReplyBeside(const QString& reply, XmlDocument& doc, QString* reason);

// ---- Orders and service requests ----
struct ShopLine {
  ShopLine() = default;
  // A line made by the program itself, without the texts of a reply.
  ShopLine(qint64 id, double iloscValue, double bruttoValue)
      : idTowar(id), ilosc(iloscValue), brutto(bruttoValue) {}

  qint64 idTowar = 0;  // 0 when `id` is no id
  // As the window shows them: the leading number of the text, 0 for none
  // (a plain number too large for a double is an infinity).
  double ilosc = 0;
  double brutto = 0;
  // The attributes as the service sent them; the import takes only a plain
  // number (ReadPlainNumber).
  QString iloscText;
  QString bruttoText;
};

// A number as the service writes it: an optional sign, digits and "." as
// the decimal point, the whole text (blanks around it aside); nothing for
// any other text ("", "nan", "inf", "0x10", "2,5", "1e5"). A number too
// large for a double reads as an infinity of its sign.
std::optional<double> ReadPlainNumber(const QString& text);

struct ShopItem {
  qint64 id = 0;
  QDateTime data;
  QString nazwa, ulica, kod, miejscowosc, nip, tel, email;
  QString uwagi, wysNazwa, wysUlica, wysKod, wysMiejscowosc;  // orders
  QString przedmiot, czynnosci, inne, rodzaj;                 // service requests
  QVector<ShopLine> towary;                                   // orders
};

struct ShopOrders {
  QVector<ShopItem> zamowienia;
  QVector<ShopItem> zlecenia;
};

// Reads the fetch reply, sections in document order. Throws
// std::runtime_error with a description naming the item and the cause (a
// missing child or attribute, an id that is no positive whole number, an
// unreadable date, an id repeated in its section); `out` keeps the items
// read before.
void ReadOrders(XmlNode* doc, ShopOrders* out);
// "<nazwa>, <kod> <miejscowosc>, <ulica>, NIP: <nip>" + CR LF.
QString BuyerLine(const ShopItem& item);
// The service request's subject, work and other remarks as the details box
// shows them.
QString RequestDetails(const ShopItem& item);
// Whether the delete reply document's whole text is "1".
bool DeleteSucceeded(XmlNode* doc);

}  // namespace mobile
