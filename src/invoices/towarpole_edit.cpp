/*
 * Edits one document line: goods, quantity, unit, VAT rate, the two unit prices and the discount.
 * The free functions read goods, discounts and stock and do the arithmetic, and the dialog's event
 * handlers call them. A change of a price or of the rate goes through Oblicz, which works out the
 * other price and redraws the preview from the gross. Goods come in by completing a typed name or
 * index, which can be taken back, or from the picker. The goods' id reaches the caller's line
 * object as soon as they are filled in, the other fields only on saving.
 */
#include "invoices/towarpole_edit.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "controls/bluecommand.h"
#include "database/tables_columns.h"
#include "invoices/towarpole.h"
#include "platform/msgbox.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "registers/towar_mini.h"
#include "shared/autocomplete.h"
#include "shared/eventhook.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "shared/words.h"

namespace towarpole {

namespace {

// A null field gives an empty text and not "0", so a price missing from the table can be told from
// a price of zero.
QString NumberText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QString();
  return vb::CStr(value);
}

// Fields are read by name, so each name used here must also stand in kTowarColumns, which both
// queries share.
TowarEntry EntryFromRow(const db::Recordset& rs) {
  TowarEntry entry;
  entry.nazwa = NzStr(rs.Field(QStringLiteral("nazwa")));
  entry.indeks = NzStr(rs.Field(QStringLiteral("indeks")));
  entry.jm = NzStr(rs.Field(QStringLiteral("jm")));
  entry.sww = NzStr(rs.Field(QStringLiteral("sww")));
  entry.vat = NzStr(rs.Field(QStringLiteral("vat")));
  const QVariant brutto = rs.Field(QStringLiteral("brutto"));
  entry.brutto = NumberText(brutto);
  if (!brutto.isNull() && brutto.isValid()) {
    // A margin that is null or not numeric counts 0, and the price with margin then equals the
    // plain gross. Without a gross nothing is worked out.
    const QVariant marzaField = rs.Field(QStringLiteral("marza"));
    const double marza =
        vb::IsNumeric(marzaField) ? companydb::Read(marzaField, companydb::towar::marza).Summed() : 0.0;
    const double b = companydb::Read(brutto, companydb::towar::brutto).Summed();
    // A gross of 100 with a margin of 25 gives 100 + 100 * 25 / 100 = 125.
    entry.zMarza = vb::CStr(b + b * marza / 100);
  }
  entry.bruttoExport = NumberText(rs.Field(QStringLiteral("brutto_export")));
  const QVariant rodzaj = rs.Field(QStringLiteral("rodzaj"));
  // Only a stored 0 marks a service; a null does not. A service gets an empty id, which later
  // keeps it out of the discount lookup and the stock check and makes it unusable where only stock
  // goods are allowed.
  const bool usluga = rodzaj.isValid() && !rodzaj.isNull() && rodzaj.toLongLong() == 0;
  entry.id = usluga ? QString() : NzStr(rs.Field(QStringLiteral("id")));
  return entry;
}

const char kTowarColumns[] =
    "SELECT id, rodzaj, nazwa, indeks, jm, sww, vat, brutto, marza, brutto_export FROM towar";

// An id typed as text, as the 64-bit number the tables hold.
std::optional<qint64> IdNumber(const QString& text) {
  bool ok = false;
  // Blanks around the digits are accepted. Empty text, letters or a value beyond 64 bits leave ok
  // false, and the callers then answer "none" without running a query.
  const qint64 id = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

}  // namespace

// The sort order decides what completion offers, since FindTowarEntry takes the first match:
// services (rodzaj 0) come before goods (rodzaj 1), then names in order, with the id settling
// equal names.
QVector<TowarEntry> LoadTowarList(db::Database& db, bool onlyMagazyn) {
  QString sql = QString::fromLatin1(kTowarColumns);
  if (onlyMagazyn) sql += QStringLiteral(" WHERE rodzaj = 1");
  sql += QStringLiteral(" ORDER BY rodzaj, nazwa, id");
  QVector<TowarEntry> list;
  db::RecordsetPtr rs = db.OpenRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) list.append(EntryFromRow(*rs));
  CloseRecordset(rs);
  return list;
}

// Gives none both for an id that is no number and for a row that is not there, so the caller needs
// a single test.
std::optional<TowarEntry> ReadTowar(db::Database& db, const QString& id) {
  const std::optional<qint64> number = IdNumber(id);
  if (!number) return std::nullopt;
  db::RecordsetPtr rs = db.OpenRecordset(QString::fromLatin1(kTowarColumns) + QStringLiteral(" WHERE id = ?"),
                                         {QVariant::fromValue(*number)});
  std::optional<TowarEntry> entry;
  if (!rs->Eof()) entry = EntryFromRow(*rs);
  CloseRecordset(rs);
  return entry;
}

// A linear search for the first entry whose name or index begins with the typed text, in either
// case of letters. Every text begins with the empty one, so without the first test an empty box
// would match the first entry.
int FindTowarEntry(const QVector<TowarEntry>& list, const QString& typed, bool byIndex) {
  if (typed.isEmpty()) return -1;
  for (int i = 0; i < list.size(); ++i) {
    const QString& field = byIndex ? list[i].indeks : list[i].nazwa;
    if (field.startsWith(typed, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

// Export goes before the document kind. Otherwise a sale proposes the price with margin and a
// purchase the plain one: for a gross of 100 and a margin of 25, that is 125 and 100.
QString ProposedBrutto(const TowarEntry& entry, bool exportPrices, bool sale) {
  if (exportPrices) return entry.bruttoExport;
  if (sale) return entry.zMarza;
  return entry.brutto;
}

// No row, or an id that is no number, gives none. A row whose percent is null gives an empty text
// instead, which a caller sees as a value.
std::optional<QString> TowarRabat(db::Database& db, const QString& kontrahentId, const QString& towarId) {
  const std::optional<qint64> kontrahent = IdNumber(kontrahentId);
  const std::optional<qint64> towar = IdNumber(towarId);
  if (!kontrahent || !towar) return std::nullopt;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT procent FROM towar_rabaty WHERE id_kontrahent = ? AND id_towar = ?"),
      {QVariant::fromValue(*kontrahent), QVariant::fromValue(*towar)});
  std::optional<QString> procent;
  if (!rs->Eof()) procent = NumberText(rs->Field(0));
  CloseRecordset(rs);
  return procent;
}

// The query does the comparing and returns a row only when the stock is strictly lower: a quantity
// of 5 with 5 in stock gives none, with 3 in stock it gives 3. A null stock gives none too, as a
// comparison with null is not true in SQL.
std::optional<QVariant> StanPonizej(db::Database& db, const QString& towarId, double ilosc) {
  const std::optional<qint64> towar = IdNumber(towarId);
  if (!towar) return std::nullopt;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT stan FROM towar WHERE id = ? AND stan < ?"),
                                         {QVariant::fromValue(*towar), ilosc});
  std::optional<QVariant> stan;
  if (!rs->Eof()) stan = rs->Field(0);
  CloseRecordset(rs);
  return stan;
}

QString PlainNumber(QString text) { return NumberBox::Ungrouped(std::move(text)); }

// Writes 0 through the pointer whenever it returns false, so the value is defined in either case;
// the pointer must not be null. Empty text is no number, not a zero.
bool ReadNumber(const QString& text, double* value) {
  const QString plain = PlainNumber(text);
  // Unbounded: the preview shows the mark for what Zapisz then refuses.
  const std::optional<double> number =
      plain.isEmpty() ? std::nullopt : outside::Parse(plain, outside::Spelling::Polish);
  *value = number.value_or(0.0);
  return number.has_value();
}

// The dialog holds the rate as a whole number.
int StawkaProcent(const QString& stawka) { return vat::ProcentCalkowity(stawka); }

double BruttoZNetto(double netto, int stawka) { return vat::BruttoZNetto(netto, stawka); }

double NettoZBrutto(double brutto, int stawka) { return vat::NettoZBrutto(brutto, stawka); }

// Builds a grouped format from the plain one. "0.00" turns into "0,00", then into "#,##", and with
// the original appended becomes "#,##0.00".
QString PriceDisplayFormat(const QString& amountFormat) {
  QString grouped = amountFormat;
  grouped.replace(QLatin1Char('.'), QLatin1Char(','));
  grouped.replace(QLatin1Char('0'), QLatin1Char('#'));
  return grouped + amountFormat;
}

// Counts everything from the gross unit price before discount. A missing quantity or discount
// counts 0, and the discount is rounded to two places and loses its sign, so -10 is shown as 10.
Podglad ObliczPodglad(const QString& vat, std::optional<double> upust, std::optional<double> ilosc,
                      double brutto, bool upustEnabled) {
  const double r = StawkaProcent(vat);
  const double d = upust ? std::fabs(vb::Round(*upust, 2)) : 0.0;
  const double q = ilosc.value_or(0.0);

  Podglad podglad;
  if (upustEnabled) {
    // The discount is taken from unit prices already rounded, unlike the line value below. Gross
    // 123 at 23 %, discount 10 and quantity 2 give 2 * 10 = 20.00 net and 2 * 12.30 = 24.60 gross.
    const double n0 = vb::R2(vat::NettoZBrutto(brutto, r));
    const double g0 = vb::R2(brutto);
    const double q5 = vb::Round(q, 5);
    podglad.Rabat = QStringLiteral("rabatu netto: ") +
                    FormatShown(q5 * (d / 100 * n0), QStringLiteral("0.00")) + QLatin1Char('\n') +
                    QStringLiteral("rabatu brutto: ") +
                    FormatShown(q5 * (d / 100 * g0), QStringLiteral("0.00"));
  }

  // Same example: the discounted gross is 123 - 12.30 = 110.70, its net 90, so the line is 180.00
  // net, 41.40 VAT and 221.40 gross.
  const double g1 = brutto - (d / 100) * brutto;
  const double linia = vb::Round(q, 10) * vat::NettoZBrutto(g1, r);
  const double netto = vb::R2(linia);
  // The tax is taken from the line's unrounded net. Rounding the net first could move the tax by a
  // grosz.
  const double podatek = vb::R2(vat::VatZNetto(linia, r));
  const double wartBrutto = podatek + linia;
  podglad.Wartosc = QStringLiteral("netto: ") + FormatShown(netto, QStringLiteral("0.00")) +
                    QLatin1Char('\n') + QStringLiteral("VAT: ") +
                    FormatShown(podatek, QStringLiteral("0.00")) + QLatin1Char('\n') +
                    QStringLiteral("brutto: ") + FormatShown(wartBrutto, QStringLiteral("0.00"));
  return podglad;
}

}  // namespace towarpole

// ---- PriceEdit ---------------------------------------------------------------

PriceEdit::PriceEdit(QWidget* parent) : NumberBox(parent) {
  // textEdited reports typing but not setText, so the formatted text that ShowValue puts in the
  // box never replaces the full one. With textChanged the hidden decimals would be lost at the
  // first formatting.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { full_ = text; });
}

// Code must set a price through here. A plain setText changes only what is shown and leaves full_
// at the former price, which would come back with the focus.
void PriceEdit::SetText(const QString& text) {
  full_ = text;
  ShowValue();
}

void PriceEdit::SetDisplayFormat(const QString& format) {
  format_ = format;
  ShowValue();
}

// Editing starts from the full text and not from the rounded display: a price of 12,3456 shown
// with two decimals gets all four back when the box is entered.
void PriceEdit::focusInEvent(QFocusEvent* event) {
  setText(full_);
  QLineEdit::focusInEvent(event);
}

void PriceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  ShowValue();
}

// The full text is shown in three cases: while the box has the focus, so that nothing is
// reformatted under the cursor; when no format is set; and when the text gives no number, so that
// the user sees what to correct.
void PriceEdit::ShowValue() {
  const std::optional<double> number = Number();
  if (hasFocus() || format_.isEmpty() || !number) {
    setText(full_);
  } else {
    setText(vb::Format(*number, format_));
  }
}

// ---- The dialog --------------------------------------------------------------

namespace {

// The preview panel: a heading strip and the value area, each with a soft
// vertical gradient.
class PodgladPanel : public QFrame {
 public:
  explicit PodgladPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setObjectName(QStringLiteral("Picture1"));
  }
  // BuildUi also takes the heading label's height from this, so the label stays inside the painted
  // strip.
  static constexpr int kHeading = 20;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    QLinearGradient top(0, 0, 0, kHeading);
    top.setColorAt(0, Qt::white);
    top.setColorAt(1, QColor(225, 237, 240));
    painter.fillRect(0, 0, width(), kHeading, top);
    painter.setPen(QColor(201, 216, 226));
    painter.drawLine(0, kHeading, width(), kHeading);
    QLinearGradient body(0, 24, 0, height());
    body.setColorAt(0, QColor(201, 216, 226));
    body.setColorAt(1, Qt::white);
    painter.fillRect(0, 24, width(), height() - 24, body);
    // Qt allows one active painter on a widget, so this one must end before the base class opens
    // its own. The frame is then drawn last, over the gradients.
    painter.end();
    QFrame::paintEvent(event);
  }
};

const QString kNiewlasciweZnaki = QStringLiteral("Użyto niewłaściwych znaków w polu liczbowym!");

// Throws instead of returning null, so it must be called inside a try block that catches
// std::exception, as the handlers below do.
db::Database& OpenTowarDatabase() {
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) throw std::runtime_error("Brak otwartej bazy danych.");
  return *CurrentDatabase;
}

QString ErrorText(const std::exception& e) {
  if (const auto* dbError = dynamic_cast<const db::Error*>(&e)) return dbError->Description();
  return QString::fromUtf8(e.what());
}

}  // namespace

// The line object is borrowed, not owned, and the handlers write to it directly. BuildUi has to
// run first, because Form_Load fills the widgets it creates.
Faktury_pole::Faktury_pole(clsTowarPole* line, QWidget* parent) : QDialog(parent), MyClass(line) {
  BuildUi();
  Form_Load();
  // Cleared only when the lists and defaults are in. Filling the boxes fires the change signals
  // that poletxt_Change and poleVat_Change act on once this is off.
  loading_ = false;
}

Faktury_pole::~Faktury_pole() = default;

void Faktury_pole::BuildUi() {
  setObjectName(QStringLiteral("Faktury_pole"));
  setWindowTitle(QStringLiteral("Dane towaru lub usługi"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);

  tbMenu = AutoCompleteToolbar(this, tbMenuAuto);
  connect(tbMenuAuto, &QAction::triggered, this,
          Guarded([this] { tbMenu_ButtonClick(QStringLiteral("auto")); }));
  layout->addWidget(tbMenu);

  Picture1 = new PodgladPanel(this);
  auto* panelLayout = new QGridLayout(Picture1);
  auto* heading = new QLabel(QStringLiteral("Wartość:"), Picture1);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setFixedHeight(PodgladPanel::kHeading - 2);
  Label2 = new QLabel(QStringLiteral("cc"), Picture1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label1 = new QLabel(QStringLiteral("cc"), Picture1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  panelLayout->setContentsMargins(6, 1, 6, 6);
  panelLayout->addWidget(heading, 0, 0, 1, 2);
  panelLayout->addWidget(Label2, 1, 0);
  panelLayout->addWidget(Label1, 1, 1);
  Picture1->setMinimumHeight(80);
  layout->addWidget(Picture1);

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  // A label's position here is its number in opis, used by the grid below and by PrepareDialog,
  // which greys out 0 and 8. Moving a text means changing both.
  static const char* const kOpis[9] = {
      "PKWiU:",      "Ilość:",           "VAT (%):", "Cena brutto:",
      "Cena netto:", "Jednostka miary:", "Indeks:",  "Nazwa towaru lub usługi:",
      "Upust (%):"};
  for (int i = 0; i < 9; ++i) {
    opis[i] = new QLabel(QString::fromUtf8(kOpis[i]), frame);
    opis[i]->setObjectName(QStringLiteral("opis%1").arg(i));
  }
  ilosc_ = new NumberBox(frame);
  ilosc_->SetField(QStringLiteral("Ilość"), NumberBox::Kind::Signed, QStringLiteral("Błędna ilość!"));
  upust_ = new NumberBox(frame);
  upust_->SetField(QStringLiteral("Upust (%)"), NumberBox::Kind::Percent);
  for (NumberBox* box : {ilosc_, upust_}) box->SetBlanksGroupThousands(true);
  for (int i = 0; i < 5; ++i) {
    // Boxes 2 and 4 are the same objects as ilosc_ and upust_: the array serves the loops and
    // filters, the named pointers the reading of numbers.
    poletxt[i] = i == 2 ? ilosc_ : i == 4 ? upust_ : new QLineEdit(frame);
    poletxt[i]->setObjectName(QStringLiteral("poletxt%1").arg(i));
    poletxt[i]->installEventFilter(this);
  }
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the net price and 1 the gross. Oblicz depends on this, since its direction is the
    // index of the box it reads.
    poleWaluta[i] = new PriceEdit(frame);
    poleWaluta[i]->SetField(i == 0 ? QStringLiteral("Cena netto") : QStringLiteral("Cena brutto"),
                            NumberBox::Kind::Signed);
    poleWaluta[i]->SetBlanksGroupThousands(true);
    poleWaluta[i]->setObjectName(QStringLiteral("poleWaluta%1").arg(i));
    poleWaluta[i]->setAlignment(Qt::AlignRight);
    poleWaluta[i]->installEventFilter(this);
  }
  ButtonSelect = new BlueCommand(QStringLiteral("..."), frame);
  ButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));
  ButtonSelect->setFixedWidth(30);
  poleMiara = new QComboBox(frame);
  poleMiara->setObjectName(QStringLiteral("poleMiara"));
  poleMiara->setEditable(true);
  // Without this, Enter in the box would add the typed text to the list of units.
  poleMiara->setInsertPolicy(QComboBox::NoInsert);
  poleVat = new QComboBox(frame);
  poleVat->setObjectName(QStringLiteral("poleVat"));
  poleVat->setEditable(true);
  poleVat->setInsertPolicy(QComboBox::NoInsert);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(poletxt[0]);
  nameRow->addWidget(ButtonSelect);
  grid->addWidget(opis[7], 0, 0, 1, 4);
  grid->addLayout(nameRow, 1, 0, 1, 4);
  grid->addWidget(opis[6], 2, 0, 1, 2);
  grid->addWidget(opis[5], 2, 2);
  grid->addWidget(opis[0], 2, 3);
  grid->addWidget(poletxt[3], 3, 0, 1, 2);
  grid->addWidget(poleMiara, 3, 2);
  grid->addWidget(poletxt[1], 3, 3);
  grid->addWidget(opis[1], 4, 0);
  grid->addWidget(opis[4], 4, 1);
  grid->addWidget(opis[2], 4, 2);
  grid->addWidget(opis[3], 4, 3);
  grid->addWidget(poletxt[2], 5, 0);
  grid->addWidget(poleWaluta[0], 5, 1);
  grid->addWidget(poleVat, 5, 2);
  grid->addWidget(poleWaluta[1], 5, 3);
  grid->addWidget(opis[8], 6, 0);
  grid->addWidget(poletxt[4], 7, 0);
  layout->addWidget(frame);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonClose);
  layout->addLayout(buttons);
  // The window takes the size its contents ask for and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ButtonSave, &BlueCommand::Click, this, Guarded(this, &Faktury_pole::ButtonSave_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Faktury_pole::ButtonClose_Click));
  connect(ButtonSelect, &BlueCommand::Click, this, Guarded(this, &Faktury_pole::ButtonSelect_Click));
  for (int i : {2, 4})
    connect(poletxt[i], &QLineEdit::textEdited, this, Guarded([this, i] { poletxt_KeyUp(i); }));
  // An edited name or index may no longer be that of the completed goods, so each edit checks
  // whether the completion still holds.
  for (int i : {0, 3})
    connect(poletxt[i], &QLineEdit::textEdited, this, Guarded([this] { SprawdzUzupelnienie(); }));
  // The discount is also watched through textChanged, because a contractor's discount or a
  // withdrawn completion sets it from code, which textEdited does not report, and the preview has
  // to follow.
  connect(poletxt[4], &QLineEdit::textChanged, this, Guarded([this] { poletxt_Change(4); }));
  for (int i : {0, 1})
    connect(poleWaluta[i], &QLineEdit::textEdited, this, Guarded([this, i] { poleWaluta_KeyUp(i); }));
  connect(poleVat, &QComboBox::currentTextChanged, this, Guarded([this] { poleVat_Change(); }));
}

// Loads the lists and puts in the defaults of a fresh line, which PrepareDialog then overwrites
// with the line's own values.
void Faktury_pole::Form_Load() {
  // Text and price boxes (plain line edits here) and the preview get the thin border.
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  SetFlatBorder(Picture1);

  LoadAutoCompleteState(tbMenuAuto);

  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      // Read once per dialog: completion searches this copy at each keystroke instead of querying
      // the table.
      towarList_ = towarpole::LoadTowarList(*CurrentDatabase, MyClass && MyClass->OnlyMagazyn);
    } catch (const db::Error& e) {
      // The dialog stays usable without the list; completion then finds nothing and the line can
      // be typed by hand.
      towarList_.clear();
      ShowDatabaseError(e);
    }
  }

  const QString format =
      towarpole::PriceDisplayFormat(AmountFormat.isEmpty() ? QStringLiteral("0.00") : AmountFormat);
  for (PriceEdit* box : poleWaluta) box->SetDisplayFormat(format);

  // The unit and rate lists; a list that cannot be read stays as far as it got.
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    QStringList jednostki;
    try {
      db::RecordsetPtr rs =
          CurrentDatabase->OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_jm ORDER BY rowid"));
      for (; !rs->Eof(); rs->MoveNext()) jednostki.append(NzStr(rs->Field(0)));
      CloseRecordset(rs);
    } catch (const db::Error&) {
    }
    // Units are sorted here with the database's text comparison, and the stable sort leaves those
    // that compare equal in rowid order. The rates below keep the order of their table.
    std::stable_sort(jednostki.begin(), jednostki.end(),
                     [](const QString& a, const QString& b) { return db::CompareText(a, b) < 0; });
    poleMiara->addItems(jednostki);
    try {
      db::RecordsetPtr rs =
          CurrentDatabase->OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_vat ORDER BY rowid"));
      for (; !rs->Eof(); rs->MoveNext()) poleVat->addItem(NzStr(rs->Field(0)));
      CloseRecordset(rs);
    } catch (const db::Error&) {
    }
  }
  // A combo box that was empty selects the first entry added to it. Clearing both texts makes the
  // line start with no unit and no rate, and saving refuses an empty rate.
  poleMiara->setCurrentText(QString());
  poleVat->setCurrentText(QString());

  poleWaluta[0]->SetText(QStringLiteral("0"));
  poleWaluta[1]->SetText(QStringLiteral("0"));
  poletxt[2]->setText(QStringLiteral("1"));
  poletxt[4]->setText(QStringLiteral("0"));
}

// The direction names the price box read: 0 works the gross out of the net, 1 the net out of the
// gross. Any other direction, or previewOnly, leaves both prices as they are. At 23 %, direction 0
// turns a net of 100 into a gross of 123.
void Faktury_pole::Oblicz(int direction, bool previewOnly) {
  const int r = towarpole::StawkaProcent(poleVat->currentText());
  if (!previewOnly && (direction == 0 || direction == 1)) {
    PriceEdit* from = poleWaluta[size_t(direction)];
    PriceEdit* to = poleWaluta[size_t(1 - direction)];
    const std::optional<double> price = from->Number();
    // A price worked out beyond what a line holds shows the mark, which
    // its box then refuses at "Zapisz" under the field's name; a price the
    // box refuses works out none.
    if (!price)
      to->SetText(QString());
    else if (direction == 0)
      to->SetText(StrShown(towarpole::BruttoZNetto(*price, r)));
    else
      to->SetText(StrShown(towarpole::NettoZBrutto(*price, r)));
  }
  // Read after the conversion, so the preview uses the gross just worked out, also when the user
  // typed the net.
  const std::optional<double> brutto = poleWaluta[1]->Number();
  if (!brutto) {
    // No figure of a price the line does not hold.
    Label1->clear();
    Label2->clear();
    return;
  }
  const towarpole::Podglad podglad = towarpole::ObliczPodglad(
      poleVat->currentText(), upust_->Spelled(), ilosc_->Spelled(), *brutto, upust_->isEnabled());
  Label1->setText(podglad.Rabat);
  Label2->setText(podglad.Wartosc);
}

bool Faktury_pole::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return QDialog::eventFilter(watched, event);
  // A box missing from an array gets the index one past its end, so a text box has price 2 and
  // fails the price test below, and a price box matches none of the text indexes.
  const int txt = static_cast<int>(std::find(poletxt.begin(), poletxt.end(), box) - poletxt.begin());
  const int price =
      static_cast<int>(std::find(poleWaluta.begin(), poleWaluta.end(), box) - poleWaluta.begin());

  switch (event->type()) {
    case QEvent::FocusIn:
      // A box gets its whole text selected, however the focus came.
      QTimer::singleShot(0, box, &QLineEdit::selectAll);
      break;
    case QEvent::FocusOut:
      if (!LeftInTheWindow(event)) break;
      if (txt == 2 || txt == 4) poletxt_LostFocus(txt);
      if (price < 2) poleWaluta_LostFocus(price);
      break;
    case QEvent::KeyPress:
      if (txt == 0 || txt == 3) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl or Alt go on to the box, so copy and paste work as usual. When
        // poletxt_KeyPress returns true it has already inserted the character, and passing the key
        // on would enter it twice.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            poletxt_KeyPress(txt, key->text()))
          return true;
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// Enter goes straight to the save button and is not handed to QDialog, which has its own handling
// of default buttons.
void Faktury_pole::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ButtonSave->AccessKeyPress();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Returns true when it has put the character in itself. Control characters lie below 30 (Backspace
// is 8, Escape 27) and are left to the box, so deleting does not start a new completion.
bool Faktury_pole::poletxt_KeyPress(int index, const QString& typed) {
  if (index != 0 && index != 3) return false;
  if (!tbMenuAuto->isChecked() || typed.isEmpty() || typed.at(0).unicode() < 30) return false;

  QLineEdit* box = poletxt[index];
  // insert replaces the selection, so the tail an earlier completion left selected gives way to
  // the typed character.
  box->insert(typed);
  // Takes back an earlier completion before the next search. Otherwise the snapshot below would
  // record the values of the completed goods as the user's own.
  SprawdzUzupelnienie();
  const QString text = box->text();
  const bool byIndex = index == 3;
  const int found = towarpole::FindTowarEntry(towarList_, text, byIndex);
  if (found < 0) return true;

  const towarpole::TowarEntry entry = towarList_[found];
  QLineEdit* other = poletxt[byIndex ? 0 : 3];
  // The snapshot has to be taken before any other box is filled. The values are matched to the
  // struct's fields by position, so their order must follow its declaration.
  uzupelnienie_ = Uzupelnienie{entry,
                               byIndex,
                               MyClass->Id,
                               other->text(),
                               poleMiara->currentText(),
                               poletxt[1]->text(),
                               poleVat->currentText(),
                               poleWaluta[0]->Text(),
                               poleWaluta[1]->Text(),
                               poletxt[4]->text()};
  const QString whole = byIndex ? entry.indeks : entry.nazwa;
  box->setText(whole);
  // Selects only the part the user did not type: "ab" completed to "Abażur" selects four
  // characters from position 2, and the next key overwrites them.
  box->setSelection(static_cast<int>(text.size()), static_cast<int>(whole.size() - text.size()));
  other->setText(byIndex ? entry.nazwa : entry.indeks);
  WypelnijTowar(entry, MyClass->Export, Rodzaj == 0);
  return true;
}

// Goods found by index must still match in both index and name. Goods found by name are tied to
// the name alone, so the index can then be edited without undoing them.
void Faktury_pole::SprawdzUzupelnienie() {
  if (!uzupelnienie_) return;
  const bool sameName = poletxt[0]->text() == uzupelnienie_->entry.nazwa;
  const bool sameIndex = !uzupelnienie_->byIndex || poletxt[3]->text() == uzupelnienie_->entry.indeks;
  if (!sameName || !sameIndex) WycofajUzupelnienie();
}

void Faktury_pole::WycofajUzupelnienie() {
  if (!uzupelnienie_) return;
  // Copied out because the reset destroys the snapshot while its values are still needed below.
  const Uzupelnienie before = *uzupelnienie_;
  uzupelnienie_.reset();
  // The box the user typed in keeps the typed text; the rest goes back.
  poletxt[before.byIndex ? 0 : 3]->setText(before.inne);
  MyClass->Id = before.id;
  poleMiara->setCurrentText(before.jm);
  poletxt[1]->setText(before.pkwiu);
  poleVat->setCurrentText(before.vat);
  // Both prices go back after the rate, since setting the rate works out the gross anew.
  poleWaluta[0]->SetText(before.netto);
  poleWaluta[1]->SetText(before.brutto);
  poletxt[4]->setText(before.upust);
  // Preview only: the prices stand as they were before the completion, and working one out of the
  // other could change digits the user had typed.
  Oblicz(-1, true);
}

// Fills what belongs to the goods except name and index, which the callers set themselves.
void Faktury_pole::WypelnijTowar(const towarpole::TowarEntry& entry, bool exportPrices, bool sale) {
  poleMiara->setCurrentText(entry.jm);
  poletxt[1]->setText(entry.sww);
  // The rate comes before the price. Its change signal works the gross out of the old net, and
  // this would overwrite a proposed price set earlier.
  poleVat->setCurrentText(entry.vat);
  poleWaluta[1]->SetText(towarpole::ProposedBrutto(entry, exportPrices, sale));
  // Must be set before ProponujRabat, which looks the discount up by this id.
  MyClass->Id = entry.id;
  Oblicz(1, false);
  ProponujRabat();
}

void Faktury_pole::ProponujRabat() {
  // A line whose discount is locked at 0 (no picking allowed, or stock goods
  // only) gets no hidden discount either.
  if (!poletxt[4]->isEnabled()) return;
  if (MyClass->Id.isEmpty() || MyClass->KontrahentId.isEmpty()) return;
  try {
    const std::optional<QString> procent =
        towarpole::TowarRabat(OpenTowarDatabase(), MyClass->KontrahentId, MyClass->Id);
    // Only a stored discount replaces the box; without one, the discount already there stays.
    if (procent) poletxt[4]->setText(*procent);
  } catch (const std::exception& e) {
    ShowUnexpectedError(ErrorText(e));
  }
}

namespace {

// Whether the box holds a number at all: one out of the field's bound is
// still a number, which "Zapisz" refuses in its box.
bool IsNumberText(const NumberBox* box) { return box->Reading().fault != outside::Fault::NotANumber; }

}  // namespace

void Faktury_pole::poletxt_KeyUp(int index) {
  // Quantity and discount do not enter the unit prices, so only the preview is redrawn. While the
  // text is no number, the last preview stays.
  if (index == 2 && IsNumberText(ilosc_)) Oblicz(0, true);
  if (index == 4 && IsNumberText(upust_)) Oblicz(0, true);
}

void Faktury_pole::poletxt_Change(int index) {
  if (!loading_ && index == 4 && IsNumberText(upust_)) Oblicz(0, true);
}

void Faktury_pole::poletxt_LostFocus(int index) {
  if (index != 2 && index != 4) return;
  // A discount outside 0-100 stays as typed: "Zapisz" names it.
  NumberBox* box = index == 2 ? ilosc_ : upust_;
  if (IsNumberText(box)) return;
  vb::MsgBox(kNiewlasciweZnaki, vb::vbExclamation);
  box->setText(QStringLiteral("0"));
}

void Faktury_pole::poleWaluta_KeyUp(int index) {
  if (index < 0 || index > 1) return;
  // A price no line holds works out no other price, and the figures of the
  // part typed before ("1e3" of "1e308") are no longer shown: the other
  // price and the panel show nothing until the box holds a price again.
  // "Zapisz" names it in its own box.
  Oblicz(index == 0 ? 0 : 1, false);
}

void Faktury_pole::poleWaluta_LostFocus(int index) {
  // A number beyond the field's bound stays as typed and is refused on saving; only text that is
  // no number is replaced here.
  if (index < 0 || index > 1 || IsNumberText(poleWaluta[index])) return;
  vb::MsgBox(kNiewlasciweZnaki, vb::vbExclamation);
  poleWaluta[index]->SetText(QStringLiteral("0"));
  // The 0 that replaced the text is what the line now holds.
  Oblicz(index == 0 ? 0 : 1, false);
}

// A new rate keeps the net and moves the gross: a net of 100 goes from 123 at 23 % to 108 at 8 %.
void Faktury_pole::poleVat_Change() {
  if (loading_) return;
  Oblicz(0, false);
}

void Faktury_pole::tbMenu_ButtonClick(const QString& key) {
  if (key == QLatin1String("auto")) SaveAutoCompleteState(tbMenuAuto);
}

void Faktury_pole::ButtonSelect_Click() {
  clsTowarMini picker;
  picker.Sprzedaz = Rodzaj == 0;
  picker.Export = MyClass->Export;
  // Not the document kind that Rodzaj means in this dialog: here 1 stands for stock goods only.
  picker.Rodzaj = MyClass->OnlyMagazyn ? 1 : 0;
  picker.Show(this);
  const QString id = picker.Id;
  // Without a choice the line stays as it was, including a completion that can still be taken
  // back.
  if (id.isEmpty()) return;

  try {
    // Read from the table and not from towarList_, which dates from the opening of the dialog and
    // may lack goods added since.
    const std::optional<towarpole::TowarEntry> entry = towarpole::ReadTowar(OpenTowarDatabase(), id);
    if (!entry) return;
    // The user chose these goods: no completion is left to take back.
    uzupelnienie_.reset();
    poletxt[0]->setText(entry->nazwa);
    poletxt[3]->setText(entry->indeks);
    // The price settings are read back from the picker after it closes, not from the line object.
    WypelnijTowar(*entry, picker.Export, picker.Sprzedaz);
  } catch (const std::exception& e) {
    ShowUnexpectedError(ErrorText(e));
  }
}

// The checks run before the line is written, so a refusal leaves the dialog open and Changed as it
// was.
void Faktury_pole::ButtonSave_Click() {
  // A name changed without a key (pasted by the window system, say) is
  // checked here too, so a line is never saved with goods it does not name.
  SprawdzUzupelnienie();
  // Tested after the completion check, because taking a completion back restores the former id,
  // which may be empty.
  if (MyClass->OnlyMagazyn && MyClass->Id.isEmpty()) {
    vb::MsgBox(QStringLiteral("Nie został wybrany towar z magazynu!"), vb::vbExclamation);
    ButtonSelect->setFocus();
    return;
  }
  if (poleVat->currentText().isEmpty() || poletxt[0]->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("Brak wszystkich danych!"), vb::vbExclamation);
    return;
  }
  // Every number of the line through its box, and its value a total the
  // invoice can hold; 1e-320 is 0.
  // A net price that is no number, or is 0, is a line without amounts.
  const outside::Reading nettoRead = poleWaluta[0]->Reading();
  // A gross typed and refused leaves the net showing nothing: the gross's
  // own box names it.
  if (poleWaluta[0]->IsEmpty() && !poleWaluta[1]->IsEmpty() && !poleWaluta[1]->Take()) return;
  // A net of 0.004 rounds to 0.00 and counts as no amount. A number beyond the bound passes this
  // test and is refused by Take below.
  if (const std::optional<double> typed = nettoRead.Value();
      typed ? vb::R2(*typed) == 0 : nettoRead.fault == outside::Fault::NotANumber) {
    vb::MsgBox(QStringLiteral("Brak kwot!"), vb::vbExclamation);
    poleWaluta[0]->setFocus();
    return;
  }
  // The boxes are taken one by one, and the first refusal ends the save, so the user deals with
  // one field at a time.
  const std::optional<double> netto = poleWaluta[0]->Take();
  if (!netto) return;
  const std::optional<double> ilosc = ilosc_->Take();
  if (!ilosc) return;
  const std::optional<double> brutto = poleWaluta[1]->Take();
  if (!brutto) return;
  const std::optional<double> upust = upust_->Take();
  if (!upust) return;
  // Each factor can be within its bound while the product is not, so the line's value is tested
  // with both prices, before discount.
  if (!typed::TotalOk(*ilosc * *brutto) || !typed::TotalOk(*ilosc * *netto)) {
    vb::MsgBox(typed::TotalMessage(QStringLiteral("Wartość pozycji")), vb::vbExclamation);
    poletxt[2]->setFocus();
    return;
  }

  try {
    // Applies to sales of goods when the caller asks for it. A shortage is only announced: with 3
    // in stock and 5 entered, the message appears and the line is still saved.
    if (!MyClass->Id.isEmpty() && MyClass->CheckSum && Rodzaj == 0) {
      const std::optional<QVariant> stan = towarpole::StanPonizej(OpenTowarDatabase(), MyClass->Id, *ilosc);
      if (stan) {
        vb::MsgBox(QStringLiteral("Stan magazynowy: ") + vb::CStr(*stan) + QLatin1Char('\n') +
                       QStringLiteral("Wybrana ilość: ") + vb::CStr(*ilosc),
                   vb::vbInformation);
      }
    }

    MyClass->Changed = true;
    MyClass->Nazwa = poletxt[0]->text();
    MyClass->Indeks = poletxt[3]->text();
    MyClass->PKWiU = poletxt[1]->text();
    MyClass->Jm = poleMiara->currentText();
    // The numbers stored are those the checks above took from the boxes, not a second reading of
    // their texts.
    MyClass->Ilosc = *ilosc;
    MyClass->Netto = *netto;
    MyClass->Vat = poleVat->currentText();
    MyClass->Brutto = *brutto;
    // Rounded to two places as in ObliczPodglad, so the saved discount is the one the preview
    // used.
    MyClass->Upust = vb::Round(*upust, 2);
  } catch (const std::exception& e) {
    vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!") + QLatin1Char('\n') + ErrorText(e),
               vb::vbCritical);
    return;
  }
  accept();
}

// Leaves Changed alone, which tells the caller not to read the line back, although a goods id may
// already have been written to it.
void Faktury_pole::ButtonClose_Click() { reject(); }
