/*
 * Turns the program's data into form bodies for the shop service and the service's replies back
 * into structures; nothing here sends a request. A caller builds a body, sends it to an address
 * made from the configured base, and passes an XML reply through LoadReply or LoadReplyBeside
 * before a reader walks the tree. The readers share small helpers that throw with a description of
 * the place at the first missing or malformed part, so output filled before the throw may be
 * incomplete. Layout replies are plain text cut at fixed separators instead.
 */
#include "internet/mobile_service.h"

#include <QEventLoop>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

#include "controls/about.h"
#include "internet/mobile_pass.h"
#include "internet/urlencode.h"
#include "platform/crlf.h"
#include "platform/outsidenumber.h"
#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/xmlexport.h"

namespace mobile {

namespace {

const QLatin1String kDefaultShopAddress("https://sklep.kolvane.example");

[[noreturn]] void Fail(const QString& description) { throw std::runtime_error(description.toStdString()); }

QString Body(const QList<std::pair<QString, QString>>& fields) {
  cUrlVars vars;
  for (const auto& [name, value] : fields) vars.Add(name, value, true);
  return vars.GetVariablesString();
}

// An attribute that is present but empty is returned as an empty text; only its absence throws.
// Callers that need a value must check it themselves.
QString AttributeOf(XmlNode* node, const QString& name, const QString& where) {
  for (const auto& [attr, value] : node->attributes)
    if (attr == name) return value;
  Fail(QStringLiteral("%1: brak atrybutu \"%2\".").arg(where, name));
}

// A null node counts as a missing element, so a reader handed no document fails with the same
// description instead of dereferencing null.
XmlNode* ChildOf(XmlNode* node, const QString& path, const QString& where) {
  XmlNode* child = node ? node->SelectSingleNode(path) : nullptr;
  if (!child) Fail(QStringLiteral("%1: brak elementu \"%2\".").arg(where, path));
  return child;
}

QString HexChild(XmlNode* node, const QString& path, const QString& where) {
  return HexToString(ChildOf(node, path, where)->Text());
}

// A number the service writes with "." as the decimal point; the whole text
// must be one, from 0 to the largest amount.
double PlainNumber(const QString& text, const QString& where) {
  // The reading carries its fault, which lets the message separate text that is no number from a
  // number outside the allowed amounts.
  const outside::Reading number = outside::Read(text, outside::Spelling::Plain, outside::kAmount);
  if (number.fault == outside::Fault::NotANumber)
    Fail(QStringLiteral("%1: \"%2\" nie jest liczbą.").arg(where, text));
  if (!number.Ok())
    Fail(QStringLiteral("%1: \"%2\" %3.")
             .arg(where, text, outside::FaultText(number.fault, outside::kAmount)));
  return *number.Value();
}

// A line's number as the window shows it: a plain number (one too large
// is an infinity, which the import refuses), else its leading number.
double ShownNumber(const QString& text) {
  // A text such as "12 szt" is not a plain number, so the fallback shows 12. The original text is
  // kept beside it in ShopLine for a stricter check.
  const std::optional<double> plain = ReadPlainNumber(text);
  return plain ? *plain : vb::Val(text);
}

// Looks at direct children only and gives an empty list for a null parent, which is what makes a
// section read through it optional.
QList<XmlNode*> Elements(XmlNode* parent, const QString& name) {
  QList<XmlNode*> list;
  if (!parent) return list;
  for (const auto& child : parent->children)
    if (!child->isText && child->name == name) list.append(child.get());
  return list;
}

}  // namespace

std::optional<double> ReadPlainNumber(const QString& text) {
  // No amount range is applied here, unlike in PlainNumber, so a negative or infinite value passes
  // and the caller has to judge it.
  return outside::Parse(text, outside::Spelling::Plain);
}

QString ShopServiceUrl() {
  QString base =
      ReadIni(QStringLiteral("internet"), QStringLiteral("sklep"), QStringLiteral("Kolvane.ini")).trimmed();
  // The default is chosen before the slashes are cut. Paths passed to ShopAddress begin with their
  // own "/", so one left on the base would be doubled.
  if (base.isEmpty()) base = kDefaultShopAddress;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base;
}

QString ShopAddress(const QString& path) { return ShopServiceUrl() + path; }

QString SiteAddress(const QString& identifier) {
  if (identifier.isEmpty()) return ShopAddress(QStringLiteral("/Brak_Identyfikatora"));
  // Encoding also covers "/", so an identifier "a/b" becomes "a%2Fb" and stays a single path
  // segment.
  return ShopServiceUrl() + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(identifier)) +
         QLatin1Char('/');
}

Account ReadAccount() {
  Account account;
  if (!CurrentDatabase) return account;
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QStringLiteral("options"));
  // The index is chosen before the lookups because both GetOptionValue calls find their rows
  // through this one recordset.
  rs->SetIndex(QStringLiteral("nazwa"));
  account.haslo = UnprotectMobilePass(vb::CStr(GetOptionValue(QStringLiteral("mobile_pass"), rs.get())));
  account.id = vb::CStr(GetOptionValue(QStringLiteral("mobile_id"), rs.get()));
  CloseRecordset(rs);
  return account;
}

bool StoreAccount(const Account& account) {
  if (!AppOptions) return false;
  // Protection comes before the first write: if it throws, both stored rows keep their former
  // values. After that both writes are attempted, even when the first one fails, and the result is
  // true only if both succeed.
  const QString stored = ProtectMobilePass(account.haslo);
  const bool pass = AppOptions->SetOption(QStringLiteral("mobile_pass"), stored);
  const bool id = AppOptions->SetOption(QStringLiteral("mobile_id"), account.id);
  return pass && id;
}

QString LoginBody(const QString& id, const QString& haslo) {
  return Body({{QStringLiteral("id"), id},
               {QStringLiteral("haslo"), haslo},
               {QStringLiteral("ver"), ProgramVersionText()}});
}

QString LayoutListBody(const QString& id, const QString& haslo) { return LoginBody(id, haslo); }

QString LayoutBody(const QString& id, const QString& haslo, qint64 idSzablon) {
  return Body({{QStringLiteral("id"), id},
               {QStringLiteral("haslo"), haslo},
               {QStringLiteral("id_szablon"), QString::number(idSzablon)}});
}

QString DeactivateBody(const QString& id, const QString& haslo) {
  return Body({{QStringLiteral("id"), id},
               {QStringLiteral("haslo"), haslo},
               {QStringLiteral("del"), QStringLiteral("1")}});
}

QString FetchBody(const QString& id, const QString& haslo) {
  return Body({{QStringLiteral("id"), id}, {QStringLiteral("haslo"), haslo}});
}

QString DeleteBody(const QString& id, const QString& haslo, const QList<qint64>& items) {
  QStringList ids;
  for (qint64 item : items) ids << QString::number(item);
  cUrlVars vars;
  vars.Add(QStringLiteral("haslo"), haslo, true);
  vars.Add(QStringLiteral("id"), id, true);
  // The numbers go as one field, so items 5 and 9 are sent as "5,9". An empty list still sends the
  // field, with an empty value.
  vars.Add(QStringLiteral("items"), ids.join(QLatin1Char(',')), false);
  return vars.GetVariablesString();
}

const std::array<const char*, kSitePlanCount> kSitePlanNames = {
    "Podstawa",      "Strona początkowa", "Lista towaru - podstawa", "Lista towaru - szczegóły towaru",
    "Nowe zlecenie", "Koszyk - podstawa", "Realizacja zamówienia"};
// Entry i here belongs to entry i of kSitePlanNames and to sitePlan[i]. Reading, saving and
// ReadLayout all rely on that order, so a change in one array alone would put texts under the
// wrong element.
const std::array<const char*, kSitePlanCount> kSitePlanNodes = {
    "main", "start", "towar", "towar_desc", "zlecenie", "koszyk", "realizacja"};

void ReadSettings(XmlNode* doc, ShopSettings* out) {
  const QString sklep = QStringLiteral("Ustawienia sklepu");
  XmlNode* shop = ChildOf(doc, QStringLiteral("/Doc/Sklep"), sklep);
  // Flags travel as hex text like the other values, so they are decoded first; zero, or a text
  // without a leading number, means off.
  out->hasloIs = vb::Val(HexChild(shop, QStringLiteral("haslo_is"), sklep)) != 0;
  out->wysylkaIs = vb::Val(HexChild(shop, QStringLiteral("wysylka"), sklep)) != 0;
  out->id = HexChild(shop, QStringLiteral("id"), sklep);
  out->dane = HexChild(shop, QStringLiteral("dane"), sklep);
  out->nazwa = HexChild(shop, QStringLiteral("nazwa"), sklep);
  out->brakImgBig = HexChild(shop, QStringLiteral("brak_img_big"), sklep);
  out->brakImgSmall = HexChild(shop, QStringLiteral("brak_img_small"), sklep);
  out->endinfo = HexChild(shop, QStringLiteral("endinfo"), sklep);
  const QString plan = QStringLiteral("Układ strony");
  XmlNode* sitePlan = ChildOf(doc, QStringLiteral("/Doc/SitePlan"), plan);
  for (int i = 0; i < kSitePlanCount; ++i)
    out->sitePlan[size_t(i)] = HexChild(sitePlan, QString::fromLatin1(kSitePlanNodes[size_t(i)]), plan);
  // Old rows are dropped so that reading into a used structure does not double them. Unlike Sklep
  // and SitePlan, a missing Transport is no error and leaves the list empty.
  out->wysylka.clear();
  XmlNode* transport = doc ? doc->SelectSingleNode(QStringLiteral("/Doc/Transport")) : nullptr;
  int n = 0;
  for (XmlNode* item : Elements(transport, QStringLiteral("item"))) {
    const QString where = QStringLiteral("Koszt wysyłki nr %1").arg(++n);
    const double waga = PlainNumber(AttributeOf(item, QStringLiteral("do"), where), where);
    const double cena = PlainNumber(AttributeOf(item, QStringLiteral("cena"), where), where);
    // The numbers are turned back into text in the user's own form: "2.5" from the service becomes
    // "2,5" where the decimal sign is a comma.
    out->wysylka.append({vb::CStr(waga), vb::CStr(cena)});
  }
}

QString SaveBody(const SaveRequest& r) {
  const ShopSettings& s = r.settings;
  // The present identifier and password identify the account, while id_new and haslo_new carry the
  // values wanted after saving. Swapping id and id_new would name an account by an identifier it
  // does not have yet.
  QList<std::pair<QString, QString>> fields = {
      {QStringLiteral("haslo"), r.haslo},
      {QStringLiteral("haslo_is"), s.hasloIs ? QStringLiteral("1") : QStringLiteral("0")},
      {QStringLiteral("haslo_new"), r.hasloNew},
      {QStringLiteral("nazwa"), s.nazwa},
      {QStringLiteral("id"), r.id},
      {QStringLiteral("id_new"), s.id},
      {QStringLiteral("dane"), s.dane},
      {QStringLiteral("brak_img_small"), s.brakImgSmall},
      {QStringLiteral("brak_img_big"), s.brakImgBig},
  };
  for (int i = 0; i < kSitePlanCount; ++i)
    fields.append({QStringLiteral("siteplan_") + QString::fromLatin1(kSitePlanNodes[size_t(i)]),
                   s.sitePlan[size_t(i)]});
  fields.append({QStringLiteral("wysylka_is"), s.wysylkaIs ? QStringLiteral("1") : QStringLiteral("0")});
  fields.append({QStringLiteral("endinfo"), s.endinfo});
  for (qsizetype n = 0; n < s.wysylka.size(); ++n) {
    QString waga = s.wysylka[n].waga;
    QString cena = s.wysylka[n].cena;
    // The bar separates weight from price, so it may not occur inside either. A first row of 10
    // and 12,5 is sent as wysylka[0] with the value "10|12,5".
    waga.remove(QLatin1Char('|'));
    cena.remove(QLatin1Char('|'));
    fields.append({QStringLiteral("wysylka[%1]").arg(n), waga + QLatin1Char('|') + cena});
  }
  return Body(fields);
}

void ReadLayoutList(const QString& reply, QList<Szablon>* out) {
  if (reply.isEmpty()) Fail(QStringLiteral("Brak listy szablonów."));
  const QStringList rows = reply.split(QStringLiteral("[kolvane_row]"));
  for (const QString& row : rows) {
    const QStringList parts = row.split(QStringLiteral("[kolvane_br]"));
    // A row needs a name and a number. A row separator at the very end of the reply yields one
    // more, empty row, which is refused here too.
    if (parts.size() < 2) Fail(QStringLiteral("Szablon \"%1\" nie ma numeru.").arg(parts.value(0)));
    bool ok = false;
    const qint64 id = parts[1].trimmed().toLongLong(&ok);
    if (!ok) Fail(QStringLiteral("Szablon \"%1\" ma niepoprawny numer.").arg(parts[0]));
    out->append({parts[0], id});
  }
}

std::array<QString, kSitePlanCount> ReadLayout(const QString& reply) {
  const QStringList parts = reply.split(QStringLiteral("[kolvane_br]"));
  // The seven texts start at part 2, so the last index used is 8 and nine parts are the least that
  // can be read. Parts 0 and 1 are skipped and extra ones ignored.
  if (parts.size() < 9) Fail(QStringLiteral("Szablon ma za mało części."));
  std::array<QString, kSitePlanCount> texts;
  for (int i = 0; i < kSitePlanCount; ++i) texts[size_t(i)] = parts[i + 2];
  return texts;
}

bool LoadReply(const QString& reply, XmlDocument& doc, QString* reason) {
  if (reply.isEmpty() || reply == QLatin1String("0")) {
    *reason = QStringLiteral("Brak odpowiedzi serwera usługi.");
    return false;
  }
  qint64 line = 0;
  qint64 column = 0;
  // The position is filled in by the parser and used only for the failure text; on success the
  // reason is left untouched.
  if (doc.LoadXml(reply, &line, &column)) return true;
  *reason = QStringLiteral("Niepoprawny dokument XML (wiersz %1, kolumna %2).").arg(line).arg(column);
  return false;
}

bool LoadReplyBeside(const QString& reply, XmlDocument& doc, QString* reason) {
  struct Reading {
    QString reply;
    XmlDocument doc;
    QString reason;
    bool ok = false;
  };
  // Input and results live in one shared block, so the worker touches none of the caller's
  // objects. The caller reads the block only after the thread has ended.
  auto reading = std::make_shared<Reading>();
  reading->reply = reply;
  std::unique_ptr<QThread> thread(QThread::create(
      [reading] { reading->ok = LoadReply(reading->reply, reading->doc, &reading->reason); }));
  QEventLoop wait;
  // The queued connection matters when parsing ends before exec() starts: the quit then waits in
  // the event queue, whereas a direct call would be forgotten and the loop would not end.
  QObject::connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
  thread->start();
  wait.exec();
  thread->wait();
  // wait() has returned by now, so the worker no longer uses the tree and it can be moved out. On
  // failure the reason and the false result are passed on in the same way.
  doc.documentElement = std::move(reading->doc.documentElement);
  *reason = reading->reason;
  return reading->ok;
}

namespace {

qint64 ItemId(const QString& text, const QString& where) {
  // At most 18 digits are accepted, which fits a qint64 without overflow. Zero, signs and leading
  // zeros are refused, so one item cannot appear under two spellings such as "7" and "07".
  static const QRegularExpression plain(QStringLiteral("^[1-9][0-9]{0,17}$"));
  if (!plain.match(text).hasMatch()) Fail(QStringLiteral("%1: niepoprawny numer \"%2\".").arg(where, text));
  return text.toLongLong();
}

void ReadSection(XmlNode* doc, bool orders, QVector<ShopItem>* out) {
  XmlNode* section = doc ? doc->SelectSingleNode(orders ? QStringLiteral("/Doc/Zamowienia")
                                                        : QStringLiteral("/Doc/Zlecenia"))
                         : nullptr;
  const QString kind = orders ? QStringLiteral("Zamówienie") : QStringLiteral("Zlecenie");
  // The set is local to one call, so a number may occur once among the orders and once among the
  // service requests, but not twice in either.
  QSet<qint64> seen;
  int position = 0;
  for (XmlNode* node : Elements(section, QStringLiteral("Item"))) {
    ++position;
    // Until its id has been read, an item can only be named by its position, counted from 1; later
    // messages use the number.
    const QString unnamed = QStringLiteral("%1 (pozycja %2)").arg(kind).arg(position);
    ShopItem item;
    item.id = ItemId(AttributeOf(node, QStringLiteral("id"), unnamed), unnamed);
    const QString where = QStringLiteral("%1 nr %2").arg(kind).arg(item.id);
    if (seen.contains(item.id)) Fail(QStringLiteral("%1: ten numer powtarza się w odpowiedzi.").arg(where));
    seen.insert(item.id);
    const QString data = AttributeOf(node, QStringLiteral("data"), where);
    item.data = vb::CDate(data);
    if (!item.data.isValid()) Fail(QStringLiteral("%1: niepoprawna data \"%2\".").arg(where, data));
    auto hex = [&](const char* child) { return HexChild(node, QString::fromLatin1(child), where); };
    item.nazwa = hex("nazwa");
    item.ulica = hex("ulica");
    item.kod = hex("kod");
    item.miejscowosc = hex("miejscowosc");
    item.nip = hex("nip");
    item.tel = hex("tel");
    item.email = hex("email");
    if (orders) {
      item.uwagi = hex("uwagi");
      item.wysNazwa = hex("wys_nazwa");
      item.wysUlica = hex("wys_ulica");
      item.wysKod = hex("wys_kod");
      item.wysMiejscowosc = hex("wys_miejscowosc");
      XmlNode* towary = node->SelectSingleNode(QStringLiteral("towary"));
      int line = 0;
      for (XmlNode* t : Elements(towary, QStringLiteral("item"))) {
        const QString lineWhere = QStringLiteral("%1, pozycja towaru %2").arg(where).arg(++line);
        ShopLine l;
        // A product id that is no number becomes 0 here instead of stopping the whole reply, while
        // a missing attribute still throws.
        l.idTowar = AttributeOf(t, QStringLiteral("id"), lineWhere).trimmed().toLongLong();
        l.iloscText = AttributeOf(t, QStringLiteral("ilosc"), lineWhere);
        l.bruttoText = AttributeOf(t, QStringLiteral("brutto"), lineWhere);
        l.ilosc = ShownNumber(l.iloscText);
        l.brutto = ShownNumber(l.bruttoText);
        item.towary.append(l);
      }
    } else {
      item.przedmiot = hex("przedmiot");
      item.czynnosci = hex("czynnosci");
      item.inne = hex("inne");
      item.rodzaj = hex("rodzaj");
    }
    // Appended only when every field has been read, so a throw leaves no half-filled item in the
    // output.
    out->append(item);
  }
}

}  // namespace

void ReadOrders(XmlNode* doc, ShopOrders* out) {
  // Orders come first: if one of them throws, no service request is read.
  ReadSection(doc, true, &out->zamowienia);
  ReadSection(doc, false, &out->zlecenia);
}

QString BuyerLine(const ShopItem& i) {
  return i.nazwa + QStringLiteral(", ") + i.kod + QLatin1Char(' ') + i.miejscowosc + QStringLiteral(", ") +
         i.ulica + QStringLiteral(", NIP: ") + i.nip + Crlf();
}

QString RequestDetails(const ShopItem& i) {
  return QStringLiteral("Przedmiot: ") + Crlf() + i.przedmiot + Crlf() + Crlf() +
         QStringLiteral("Opis/zakres czynności: ") + Crlf() + i.czynnosci + Crlf() + Crlf() +
         QStringLiteral("Inne: ") + Crlf() + i.inne;
}

// A null document counts as not deleted.
bool DeleteSucceeded(XmlNode* doc) { return doc && doc->Text() == QLatin1String("1"); }

}  // namespace mobile
