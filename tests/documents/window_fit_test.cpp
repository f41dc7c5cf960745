// Every window of the program, shown as a user sees it at the platform's
// font: each visible child lies inside the window and inside every widget
// that holds it, on every page of every tab control. A window that cuts off
// its own buttons (the cash document, the print choice) fails here.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "controls/about.h"
#include "controls/inputbox.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "controls/selectprzedzial.h"
#include "controls/szukaj.h"
#include "database/login_window.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_edit.h"
#include "documents/kasa_raport.h"
#include "documents/magazyn_docs.h"
#include "documents/magazyn_newdoc.h"
#include "documents/zamowienie.h"
#include "documents/zamowienie_data.h"
#include "documents/zestawienie.h"
#include "documents/zlecenie.h"
#include "internet/internetlinks.h"
#include "internet/kanalyrss.h"
#include "internet/mobile_opcje.h"
#include "internet/mobile_status.h"
#include "internet/siteshow.h"
#include "internet/update.h"
#include "invoices/faktury_browse.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_edit_data.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_konto.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/faktury_raporty.h"
#include "invoices/faktury_raporty2.h"
#include "invoices/faktury_rodzaj.h"
#include "invoices/faktury_serial.h"
#include "invoices/faktury_szablon_nazwa.h"
#include "invoices/faktury_szablony.h"
#include "invoices/faktury_termin.h"
#include "invoices/faktury_waluta.h"
#include "invoices/faktury_wplaty.h"
#include "invoices/korekty_new_wizard.h"
#include "invoices/kursy.h"
#include "invoices/print/selectprintdocument.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "invoices/vatchange.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "platform/msgbox.h"
#include "registers/dluznicy.h"
#include "registers/dluznicy_wezwanie.h"
#include "registers/eksport.h"
#include "registers/import.h"
#include "registers/katalog.h"
#include "registers/kondata.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_events.h"
#include "registers/kontrahenci_eventslist.h"
#include "registers/kontrahenci_kontakt.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_zestawienie.h"
#include "registers/kontrahent_dane.h"
#include "registers/korespondencja.h"
#include "registers/listaraport.h"
#include "registers/mobile_towar.h"
#include "registers/mobile_towary.h"
#include "registers/mobile_zamowienia.h"
#include "registers/poczta_item.h"
#include "registers/poczta_kat.h"
#include "registers/poczta_listy.h"
#include "registers/towar_indeks.h"
#include "registers/towar_marza.h"
#include "registers/towar_mini.h"
#include "registers/towar_rabaty.h"
#include "registers/towar_uslugi.h"
#include "reports/lists/listaraportone.h"
#include "reports/printerset.h"
#include "reports/printing.h"
#include "reports/reportpreview.h"
#include "settings/etykiety_opcje.h"
#include "settings/kreator.h"
#include "settings/opcje.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/textmaxedit.h"
#include "support/cuttexts.h"
#include "support/userinput.h"

namespace {

QString Describe(const QWidget* w) {
  const QString name = w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName();
  return QStringLiteral("%1 %2 [%3,%4 %5x%6]")
      .arg(QString::fromLatin1(w->metaObject()->className()), name)
      .arg(w->mapTo(w->window(), QPoint(0, 0)).x())
      .arg(w->mapTo(w->window(), QPoint(0, 0)).y())
      .arg(w->width())
      .arg(w->height());
}

// Widgets whose inner parts move by themselves (scrolled contents, the
// parts of a combo, a spin box or a tab bar): the widget is checked, its
// insides are not.
bool LooksInside(const QWidget* w) {
  return !qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QComboBox*>(w) &&
         !qobject_cast<const QAbstractSpinBox*>(w) && !qobject_cast<const QTabBar*>(w) &&
         !qobject_cast<const QCalendarWidget*>(w) && !qobject_cast<const QLineEdit*>(w);
}

// The visible children of `window` that stick out of it or out of a widget
// holding them, each named once.
void CollectOutside(QWidget* window, QWidget* holder, QStringList& faults) {
  for (QObject* object : holder->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child->isWindow() || !child->isVisible() || child->width() <= 0 || child->height() <= 0)
      continue;
    const QRect place(child->mapTo(window, QPoint(0, 0)), child->size());
    for (QWidget* outer = holder;; outer = outer->parentWidget()) {
      const QRect room(outer->mapTo(window, QPoint(0, 0)), outer->size());
      if (!room.contains(place)) {
        const QString fault = Describe(child) + QStringLiteral(" sticks out of ") + Describe(outer);
        if (!faults.contains(fault)) faults << fault;
        break;
      }
      if (outer == window) break;
    }
    if (LooksInside(child)) CollectOutside(window, child, faults);
  }
}

// The check on every page of every tab control of the window.
QStringList Outside(QWidget* window) {
  QStringList faults;
  CollectOutside(window, window, faults);
  testsupport::CollectCutTexts(window, faults);
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      CollectOutside(window, window, faults);
      testsupport::CollectCutTexts(window, faults);
    }
    tabs->setCurrentIndex(shown);
  }
  return faults;
}

// A widget a user reaches with Tab: shown, enabled, taking Tab itself.
bool Reachable(const QWidget* w, const QWidget* window) {
  return w->window() == window && w->isVisible() && w->isEnabled() &&
         (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

bool IsButton(const QWidget* w) {
  return w->inherits("BlueCommand") ||
         (qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
          !qobject_cast<const QRadioButton*>(w));
}

// The child of `container` that holds `w` (or `w` itself).
QWidget* HolderIn(QWidget* container, QWidget* w) {
  while (w->parentWidget() != container) w = w->parentWidget();
  return w;
}

// True when `first` reads before `second` on screen: wholly above it, or
// in the same row and wholly to its left.
bool ReadsBefore(const QRect& first, const QRect& second) {
  if (first.bottom() < second.top()) return true;
  const int c1 = first.center().y();
  const int c2 = second.center().y();
  const bool row = c1 >= second.top() && c1 <= second.bottom() && c2 >= first.top() && c2 <= first.bottom();
  return row && first.right() < second.left();
}

// The faults of the Tab walk of the window as it is shown now: a field Tab
// never reaches, a field it stays in, a step that goes back against the
// reading order (within the container that holds both widgets: its widgets
// top to bottom and left to right, its buttons after its fields; the one
// step from the last button back to the first field excepted), and a
// Shift+Tab walk that is not the Tab walk backwards.
QStringList TabFaults(QWidget* window) {
  QStringList faults;
  QList<QWidget*> reachable;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (Reachable(w, window)) reachable << w;
  if (reachable.size() < 2) return faults;
  const auto place = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  const auto name = [](const QWidget* w) { return Describe(w); };
  // The walk starts at the topmost field on the left.
  QWidget* start = reachable.first();
  for (QWidget* w : reachable)
    if (!IsButton(w) && (IsButton(start) || ReadsBefore(place(w), place(start)))) start = w;
  window->activateWindow();
  start->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  const auto walk = [&](Qt::Key key) {
    QList<QWidget*> stops{window->focusWidget()};
    for (int i = 0; i < reachable.size() + 2; ++i) {
      QWidget* at = window->focusWidget();
      if (!at) break;
      const Qt::KeyboardModifiers shift = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
      QKeyEvent press(QEvent::KeyPress, key, shift);
      QApplication::sendEvent(at, &press);
      QKeyEvent release(QEvent::KeyRelease, key, shift);
      if (QWidget* now = window->focusWidget()) QApplication::sendEvent(now, &release);
      QApplication::processEvents();
      QWidget* next = window->focusWidget();
      if (next == stops.first()) break;
      if (stops.contains(next)) {
        faults << QStringLiteral("Tab from %1 goes back to %2").arg(name(at), name(next));
        break;
      }
      stops << next;
    }
    return stops;
  };
  const QList<QWidget*> forward = walk(Qt::Key_Tab);
  // Of a group of option buttons Tab reaches the chosen one (the arrow keys
  // move within the group).
  const auto groupReached = [&forward](const QWidget* w) {
    const auto* option = qobject_cast<const QRadioButton*>(w);
    if (!option || !option->autoExclusive() || option->isChecked()) return false;
    for (const QWidget* other : forward)
      if (qobject_cast<const QRadioButton*>(other) && other->parentWidget() == w->parentWidget()) return true;
    return false;
  };
  // A grid that hands its focus to the editing box it shows over its cell
  // is reached when Tab lands in that box.
  const auto editorReached = [&](const QWidget* w) {
    for (const QWidget* other : forward)
      if (other != w && place(w).contains(place(other))) return true;
    return false;
  };
  for (QWidget* w : reachable)
    if (!forward.contains(w) && !groupReached(w) && !editorReached(w))
      faults << QStringLiteral("Tab never reaches %1").arg(name(w));
  QStringList against;
  for (qsizetype i = 0; i < forward.size(); ++i) {
    QWidget* a = forward[i];
    QWidget* b = forward[(i + 1) % forward.size()];
    if (!a || !b) continue;
    QWidget* common = a->parentWidget();
    while (common && !common->isAncestorOf(b)) common = common->parentWidget();
    if (!common) continue;
    QWidget* ha = HolderIn(common, a);
    QWidget* hb = HolderIn(common, b);
    const auto buttonsOnly = [&](QWidget* holder) {
      if (holder == a || holder == b) return IsButton(holder);
      for (QWidget* w : forward)
        if (holder->isAncestorOf(w) && !IsButton(w)) return false;
      return true;
    };
    // A field after a button goes back; a button after a field goes on;
    // two fields or two buttons go by their places.
    const bool buttonA = buttonsOnly(ha);
    const bool buttonB = buttonsOnly(hb);
    const bool wrong = buttonA != buttonB ? buttonA : ReadsBefore(place(hb), place(ha));
    if (wrong) against << QStringLiteral("%1 -> %2").arg(name(a), name(b));
  }
  if (against.size() > 1) {
    QStringList walked;
    for (QWidget* w : forward) walked << name(w);
    faults << QStringLiteral("Tab goes against the reading order: ") + against.join(", ") +
                  QStringLiteral("\n    walked: ") + walked.join(QStringLiteral("\n      "));
  }
  start->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  QList<QWidget*> backward = walk(Qt::Key_Backtab);
  if (backward.size() > 1) std::reverse(backward.begin() + 1, backward.end());
  // The editing box a grid shows over its cell counts as the grid.
  const auto asGrid = [&](QList<QWidget*> stops) {
    for (QWidget*& w : stops)
      for (QWidget* grid : reachable)
        if (grid != w && qobject_cast<QAbstractItemView*>(grid) && place(grid).contains(place(w))) w = grid;
    return stops;
  };
  if (asGrid(backward) != asGrid(forward)) {
    QStringList both;
    for (QWidget* w : forward) both << name(w);
    both << QStringLiteral("backwards:");
    for (QWidget* w : backward) both << name(w);
    faults << QStringLiteral("Shift+Tab does not walk the Tab order backwards:\n      ") +
                  both.join(QStringLiteral("\n      "));
  }
  return faults;
}

// A window made for the check; `release` undoes what making it did.
struct Made {
  QWidget* window = nullptr;
  std::function<void()> release;
};

class WindowFit : public ::testing::Test {
 protected:
  void SetUp() override {
    Panel::FreeStartFlag = false;
    path = panelfixture::CreateFirm();
    panelfixture::Login(path);
    firm = fakturyfixture::Build(*CurrentDatabase);
    CurrentDatabase->Execute(
        "INSERT INTO kasa (nazwa, date_start, selected, last_numer, kasjer_nazwisko) VALUES ('A', ?, -1, 0, "
        "'Nowak')",
        {QDateTime(QDate(2010, 1, 1), QTime(0, 0))});
    kasa::RaportInput in;
    in.nazwa = "R1";
    in.numer = "1";
    in.date_start = QDate(2010, 3, 1);
    report = kasa::ZapiszRaport(*CurrentDatabase, -1, CurrentDatabase->LastInsertId(), in, QDate(2010, 3, 1));
  }
  void TearDown() override {
    // Children go before the windows that own them.
    while (!owned.empty()) owned.pop_back();
    CloseDatabase();
  }

  // Keeps a window made here until the test ends.
  template <class W>
  W* Keep(std::unique_ptr<W> window) {
    W* raw = window.get();
    owned.push_back(std::move(window));
    return raw;
  }

  // Shows the window as the program does (a dialog through the modal seam)
  // and returns what `inspect` finds in it (by default what sticks out).
  QStringList Check(QWidget* window, const std::function<QStringList(QWidget*)>& inspect = Outside) {
    QStringList faults;
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog) {
      window->show();
      QApplication::processEvents();
      faults = inspect(window);
      window->hide();
      return faults;
    }
    ModalCapture capture;
    // The new-invoice wizard asks for its buyer once it is shown.
    userinput::AnswerDialog<Faktury_kontrahent> buyer(capture, [](Faktury_kontrahent& d) { d.reject(); });
    // A form without its own meta-object is known by its object name.
    capture.Answer(dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                  : dialog->objectName(),
                   [&](QDialog& shown) {
                     // What a window asks once it is shown (the wizard's buyer)
                     // is asked while this capture can answer it.
                     QApplication::processEvents();
                     faults = inspect(&shown);
                   });
    ShowModal(*dialog);
    EXPECT_TRUE(capture.Unanswered().isEmpty());
    return faults;
  }

  // The new-invoice wizard showing step `krok`, as moving on shows it.
  Made WizardAt(int krok) {
    auto* wizard = Keep(std::make_unique<Faktury_new_wizard>(0, false));
    for (int i = 0; i < 4; ++i) wizard->DanePanel[size_t(i)]->setVisible(i == krok - 1);
    wizard->IsZaplacono->setText(QStringLiteral("Zapłacono: (100%)"));
    return Made{wizard, {}};
  }

  void EveryWindow(const std::function<QStringList(QWidget*)>& inspect);

  QString path;
  fakturyfixture::Firm firm;
  qint64 report = -1;
  std::vector<std::unique_ptr<QObject>> owned;
  vb::MsgBoxCapture boxes;
};

// The check itself: a button drawn past the window's bottom, as the cash
// document's were, is found.
TEST_F(WindowFit, AButtonBelowTheWindowIsFound) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("Cut"));
  dialog.setFixedSize(200, 100);
  auto* button = new QPushButton(QStringLiteral("Zapisz"), &dialog);
  button->setObjectName(QStringLiteral("ButtonSave"));
  button->setGeometry(120, 90, 70, 23);
  const QStringList faults = Check(&dialog);
  ASSERT_EQ(faults.size(), 1);
  EXPECT_TRUE(faults[0].startsWith(QStringLiteral("QPushButton ButtonSave [120,90 70x23] sticks out of")))
      << faults[0].toStdString();
}

// Every window the program shows, made as the program makes it, each with
// the check `inspect` (shown through Check).
void WindowFit::EveryWindow(const std::function<QStringList(QWidget*)>& inspect) {
  clsKonData kontrahent;
  clsKontrahenciMini kontrahenciMini;
  KatalogShow katalog;
  clsTowarPole pole;
  auto* kasaDoc = Keep(std::make_unique<Kasa_Doc>(nullptr));
  auto* wizard = Keep(std::make_unique<Faktury_new_wizard>(0, false));
  auto* towar = Keep(std::make_unique<TowarUslugi>(1));

  using Make = std::function<Made()>;
  auto plain = [this](auto make) -> Make { return [this, make] { return Made{Keep(make()), {}}; }; };
  const std::vector<std::pair<const char*, Make>> windows = {
      {"Login", plain([] { return std::make_unique<Login>(); })},
      {"Panel",
       [this] {
         auto* panel = Keep(std::make_unique<Panel>());
         panel->Form_Load();
         panel->resize(1024, 720);
         return Made{panel, {}};
       }},
      {"Kasa_Doc (new KP)",
       [this, kasaDoc] {
         kasaDoc->PrepareNew(report, kasa::KP, QStringLiteral("Wpłata"), 10);
         return Made{kasaDoc, {}};
       }},
      {"Kasa_Doc (stored)",
       [this] {
         auto* doc = Keep(std::make_unique<Kasa_Doc>(nullptr));
         doc->PrepareNew(report, kasa::KW, QString(), 0);
         doc->KontrahentInfo().Nazwa = QStringLiteral("Firma");
         doc->TabCur[0]->setText(QStringLiteral("5"));
         doc->ButtonPobierz_Click();
         auto* stored = Keep(std::make_unique<Kasa_Doc>(nullptr));
         EXPECT_TRUE(stored->GetInfo(doc->Id()));
         return Made{stored, {}};
       }},
      {"Zlecenie (new)", plain([] { return std::make_unique<Zlecenie>(QString(), nullptr); })},
      {"Zlecenie (stored)",
       [this] {
         auto* editor = Keep(std::make_unique<Zlecenie>(QStringLiteral("1"), nullptr));
         zlecenia::Zlecenie stored;
         stored.id = 1;
         stored.numer = QStringLiteral("ZL/1");
         editor->Fill(stored);
         return Made{editor, {}};
       }},
      {"Zestawienie (new)",
       plain([] { return std::make_unique<Zestawienie>(QString(), QString(), nullptr); })},
      {"Zestawienie (stored)",
       [this] {
         auto* editor = Keep(std::make_unique<Zestawienie>(QStringLiteral("1"), QString(), nullptr));
         zestawienia::Zestawienie stored;
         stored.id = 1;
         stored.numer = QStringLiteral("ZS/1");
         stored.godzinyIs = true;
         editor->Fill(stored, {{"1", "Śruba M6", "S-6", "szt.", 2, "23", "12,3"}});
         return Made{editor, {}};
       }},
      {"Zamowienie (new)", plain([] { return std::make_unique<Zamowienie>(QString(), nullptr); })},
      {"Zamowienie (stored)",
       [this] {
         zamowienie::Zamowienie order;
         order.numer = QStringLiteral("12/2010");
         const qint64 id =
             zamowienie::Zapisz(*CurrentDatabase, order, {{"1", "Śruba M6", "S-6", "szt.", 2, "23", "12,3"}},
                                zamowienie::ZapisOpcje(recordmark::Mark(recordmark::New{})));
         auto* editor = Keep(std::make_unique<Zamowienie>(QString::number(id), nullptr));
         EXPECT_TRUE(editor->GetInfo());
         return Made{editor, {}};
       }},
      {"Kasa", plain([] { return std::make_unique<Kasa>(nullptr); })},
      {"Listy",
       [this] {
         auto* book = Keep(std::make_unique<Listy>(nullptr));
         book->PrepareNew();
         return Made{book, {}};
       }},
      {"ListyItem",
       [this] {
         auto* item = Keep(std::make_unique<ListyItem>());
         item->PrepareNew(-1);
         return Made{item, {}};
       }},
      {"ListyKat", plain([] { return std::make_unique<ListyKat>(); })},
      {"Kasa_raport", plain([] { return std::make_unique<Kasa_raport>(nullptr); })},
      {"MagazynDocs", plain([] { return std::make_unique<MagazynDocs>(); })},
      {"MagazynNewDoc",
       [] {
         MagazynNewDoc& editor = MagazynNewDoc::Instance();
         editor.Load(0, QString(), false);
         return Made{editor.Form, [&editor] { editor.Unload(); }};
       }},
      {"Faktury_edit",
       [this] {
         Faktury_edit& editor = Faktury_edit::Instance();
         editor.poleId = QString::number(firm.korekta);
         EXPECT_TRUE(editor.GetInfo());
         return Made{editor.Form, [&editor] { editor.Form_Unload(); }};
       }},
      {"Faktury_wplaty",
       [this] {
         Faktury_edit& editor = Faktury_edit::Instance();
         editor.poleId = QString::number(firm.sprzedaz);
         EXPECT_TRUE(editor.GetInfo());
         auto* window = Keep(std::make_unique<Faktury_wplaty>(editor.WplatyHost()));
         return Made{window, [this, &editor] {
                       owned.pop_back();
                       editor.Form_Unload();
                     }};
       }},
      {"Faktury_wplaty_item",
       [this] {
         Faktury_edit& editor = Faktury_edit::Instance();
         editor.poleId = QString::number(firm.sprzedaz);
         EXPECT_TRUE(editor.GetInfo());
         auto* list = Keep(std::make_unique<Faktury_wplaty>(editor.WplatyHost()));
         auto* item = Keep(std::make_unique<Faktury_wplaty_item>(*list));
         return Made{item, [this, &editor] {
                       owned.pop_back();
                       owned.pop_back();
                       editor.Form_Unload();
                     }};
       }},
      {"Faktury_konto", plain([] { return std::make_unique<Faktury_konto>(QList<fakturyedit::Konto>{}); })},
      {"Faktury_new_wizard",
       [wizard] {
         return Made{wizard, {}};
       }},
      // Its later steps, the payment with the widest caption it shows.
      {"Faktury_new_wizard (step 2)", [this] { return WizardAt(2); }},
      {"Faktury_new_wizard (step 3)", [this] { return WizardAt(3); }},
      {"Faktury_new_wizard (step 4)", [this] { return WizardAt(4); }},
      {"Faktury_raporty", plain([] { return std::make_unique<Faktury_raporty>(); })},
      {"Faktury_raporty2", plain([] { return std::make_unique<Faktury_raporty2>(); })},
      {"Faktury_browse", plain([] { return std::make_unique<Faktury_browse>(nullptr); })},
      {"Dluznicy_wezwanie (demand)",
       plain([] { return std::make_unique<Dluznicy_wezwanie>(0, QString(), QString()); })},
      {"Dluznicy_wezwanie (note)",
       plain([] { return std::make_unique<Dluznicy_wezwanie>(1, QString(), QString()); })},
      {"Korespondencja", plain([] { return std::make_unique<Korespondencja>(); })},
      {"ListaRaport (kontrahenci)",
       plain([] { return std::make_unique<ListaRaport>(0, QStringLiteral("0")); })},
      {"ListaRaport (towar)", plain([] { return std::make_unique<ListaRaport>(1, QStringLiteral("MAG")); })},
      {"ListaRaport (kontakty)", plain([] { return std::make_unique<ListaRaport>(2, QString()); })},
      {"ListaRaportOne", plain([] { return std::make_unique<ListaRaportOne>(); })},
      {"Faktury_rodzaj", plain([] { return std::make_unique<Faktury_rodzaj>(); })},
      {"Faktury_serial", plain([] { return std::make_unique<Faktury_serial>(); })},
      {"Faktury_szablon_nazwa", plain([] { return std::make_unique<Faktury_szablon_nazwa>(); })},
      {"Faktury_szablony", plain([] { return std::make_unique<Faktury_szablony>(); })},
      {"Faktury_termin", plain([wizard] { return std::make_unique<Faktury_termin>(*wizard); })},
      {"Faktury_waluta", plain([kasaDoc] {
         auto w = std::make_unique<Faktury_waluta>(*kasaDoc, QString(), 1.0, QString());
         // A rate a user leaves the box with (an empty one keeps the focus).
         w->poletxt[0]->setText(QStringLiteral("1"));
         return w;
       })},
      {"Korekty_new_wizard", plain([] { return std::make_unique<Korekty_new_wizard>(0); })},
      {"Kursy", plain([] { return std::make_unique<Kursy>(); })},
      {"OpcjeMobile (login)", plain([] { return std::make_unique<OpcjeMobile>(); })},
      {"OpcjeMobile (settings)", plain([] {
         auto w = std::make_unique<OpcjeMobile>();
         w->zvMobileDane0->hide();
         w->zvMobileDane1->show();
         return w;
       })},
      {"Zamowienia_Internet", plain([] {
         // Shown without its first fetch.
         auto w = std::make_unique<Zamowienia_Internet>();
         w->onStart.stop();
         return w;
       })},
      {"Mobile", plain([] { return std::make_unique<Mobile>(); })},
      {"MobileTowar", plain([] { return std::make_unique<MobileTowar>(); })},
      {"InternetStatus", plain([] { return std::make_unique<InternetStatus>(); })},
      {"Faktury_pole", plain([&pole] { return std::make_unique<Faktury_pole>(&pole); })},
      {"ChangeTaxForm", plain([] { return std::make_unique<ChangeTaxForm>(QList<qint64>{}); })},
      {"Opcje", plain([] { return std::make_unique<Opcje>(); })},
      {"Opcje_kreator", plain([] { return std::make_unique<Opcje_kreator>(); })},
      {"EtykietyOpcje",
       [this] {
         auto* panel = Keep(std::make_unique<Panel>());
         panel->Form_Load();
         auto* window = Keep(std::make_unique<EtykietyOpcje>(*panel));
         return Made{window, {}};
       }},
      {"Eksport", plain([] { return std::make_unique<Eksport>(); })},
      {"Import", plain([] { return std::make_unique<Import>(0); })},
      {"Move", plain([&katalog] { return std::make_unique<Move>(&katalog); })},
      {"Kontrahenci", plain([] { return std::make_unique<Kontrahenci>(); })},
      {"Dluznicy",
       [this] {
         // The debtor window belongs to the main window, which holds the
         // page's kind; the panel owns it and goes with it.
         auto* panel = Keep(std::make_unique<Panel>());
         panel->Form_Load();
         auto* window = new Dluznicy(*panel);
         window->Id = QString::number(firm.kontrahent);
         window->GetKontrahent();
         window->GetFaktury();
         return Made{window, {}};
       }},
      {"Kontrahenci_events", plain([] { return std::make_unique<Kontrahenci_events>(); })},
      {"Kontrahenci_eventslist", plain([] { return std::make_unique<Kontrahenci_eventslist>(); })},
      {"Kontrahenci_kontakt", plain([] { return std::make_unique<Kontrahenci_kontakt>(); })},
      {"Kontrahenci_mini",
       plain([&kontrahenciMini] { return std::make_unique<Kontrahenci_mini>(&kontrahenciMini); })},
      {"Kontrahenci_zestawienie",
       plain([this] { return std::make_unique<Kontrahenci_zestawienie>(firm.kontrahent); })},
      {"Faktury_kontrahent",
       plain([&kontrahent] { return std::make_unique<Faktury_kontrahent>(&kontrahent, QString()); })},
      {"TowarUslugi",
       [towar] {
         return Made{towar, {}};
       }},
      {"TowarUslugi_indeks", plain([towar] { return std::make_unique<TowarUslugi_indeks>(towar); })},
      {"TowarUslugi_marza", plain([towar] { return std::make_unique<TowarUslugi_marza>(towar); })},
      {"TowarUslugi_mini", plain([] { return std::make_unique<TowarUslugi_mini>(); })},
      {"TowarUslugi_rabaty", plain([] { return std::make_unique<TowarUslugi_rabaty>(); })},
      {"SelectPrintDocument", plain([] { return std::make_unique<SelectPrintDocument>(); })},
      {"PrinterSet", plain([] { return std::make_unique<PrinterSet>(); })},
      {"Drukuj", plain([] { return std::make_unique<Drukuj>(); })},
      {"ReportPreview_Loading", plain([] { return std::make_unique<ReportPreview_Loading>(); })},
      {"ReportPreview", plain([] { return std::make_unique<ReportPreview>(); })},
      {"About", plain([] { return std::make_unique<About>(); })},
      {"ShowInput", plain([] { return std::make_unique<ShowInput>(); })},
      {"SelectMonth", plain([] { return std::make_unique<SelectMonth>(); })},
      {"SelectPrzedzial", plain([] { return std::make_unique<SelectPrzedzial>(); })},
      {"Szukaj", plain([] { return std::make_unique<Szukaj>(); })},
      {"TextMaxEdit", plain([] { return std::make_unique<TextMaxEdit>(); })},
      {"Update", plain([] { return std::make_unique<Update>(); })},
      {"Update (result)", plain([] {
         auto wizard = std::make_unique<Update>();
         wizard->ShowVersionReply(QStringLiteral("1||005004001||Szybsze listy.||/pobierz/"));
         return wizard;
       })},
      {"NewsShow", plain([] { return std::make_unique<NewsShow>(); })},
      {"KanalyRSS", plain([] { return std::make_unique<KanalyRSS>(); })},
      {"SiteShow", plain([] { return std::make_unique<SiteShow>(); })},
  };
  // The new-invoice wizard asks for its buyer a moment after it shows; the
  // question may come while a later window is checked.
  ModalCapture late;
  late.Answer(
      "Faktury_kontrahent", [](QDialog& d) { d.reject(); }, true);
  for (const auto& [name, make] : windows) {
    SCOPED_TRACE(name);
    const Made made = make();
    ASSERT_NE(made.window, nullptr);
    const QStringList faults = Check(made.window, inspect);
    EXPECT_TRUE(faults.isEmpty()) << name << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    if (made.release) made.release();
  }
}

TEST_F(WindowFit, EveryWindowHoldsItsControls) { EveryWindow(Outside); }

// Tab and Shift+Tab walk every window as it reads: each field top to bottom
// and left to right, then the buttons, on every page of every tab control.
TEST_F(WindowFit, TabWalksEveryWindowInReadingOrder) {
  EveryWindow([](QWidget* window) {
    QStringList faults;
    faults << TabFaults(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
      const int shown = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        if (i == shown || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        for (const QString& fault : TabFaults(window))
          if (!faults.contains(fault)) faults << fault;
      }
      tabs->setCurrentIndex(shown);
    }
    return faults;
  });
}

// Every number box of every window names the field it fills: its refusal
// says which box holds the number it cannot take.
TEST_F(WindowFit, EveryNumberBoxNamesItsField) {
  EveryWindow([](QWidget* window) {
    QStringList faults;
    for (const NumberBox* box : window->findChildren<NumberBox*>())
      if (box->FieldName().isEmpty()) faults << box->objectName() + QStringLiteral(" names no field");
    return faults;
  });
}

}  // namespace
