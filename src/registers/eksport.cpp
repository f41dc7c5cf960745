/*
 * Builds the export dialog and turns its choices into one query that is written to an XML file.
 * The constructor fills both lists, sets the opening period and only then connects the signals.
 * Changing the category only switches which option panel is visible, and changing the period
 * updates the Okres member and its caption. The export button reads the two list indexes and Okres
 * at the moment of the click, builds the query from them and runs it, so nothing is prepared in
 * advance.
 */
#include "registers/eksport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "controls/selectperiod.h"
#include "platform/msgbox.h"
#include "shared/files.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

Eksport::Eksport(QWidget* parent, const QDate& today) : QDialog(parent) {
  setObjectName(QStringLiteral("Eksport"));
  setWindowTitle(QStringLiteral("Eksport danych"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  auto* layout = new QVBoxLayout(this);
  Tab = new QTabWidget(this);
  auto* page = new QWidget(Tab);
  Tab->addTab(page, QStringLiteral("Eksport"));
  auto* pageLayout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Kategoria:"), page));
  Combo1 = new QComboBox(page);
  top->addWidget(Combo1, 1);
  pageLayout->addLayout(top);

  // The position in dane is the category index the panel belongs to, so dane[0] holds the options
  // of the invoices, the first entry of Combo1.
  dane[0] = new QWidget(page);
  auto* panel = new QGridLayout(dane[0]);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(new QLabel(QStringLiteral("Faktury:"), dane[0]), 0, 0);
  Combo2 = new QComboBox(dane[0]);
  panel->addWidget(Combo2, 0, 1);
  ZamowieniaDateChange = new BlueCommand(QStringLiteral("Przedział"), dane[0]);
  panel->addWidget(ZamowieniaDateChange, 1, 0);
  DateCaption = new QLabel(dane[0]);
  DateCaption->setObjectName(QStringLiteral("DateCaption"));
  panel->addWidget(DateCaption, 1, 1);
  pageLayout->addWidget(dane[0]);
  Opis[2] = new QLabel(QStringLiteral("Brak dodatkowych opcji."), page);
  pageLayout->addWidget(Opis[2]);
  pageLayout->addStretch();
  layout->addWidget(Tab, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonSave = new BlueCommand(QStringLiteral("Eksport"), this);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonClose);
  layout->addLayout(buttons);
  setFixedSize(380, 230);

  // Opening: the current month, all contractors, sale invoices.
  Okres = eksport::OkresNaStart(today);
  DateCaption->setText(eksport::OpeningCaption(today));
  // The order of these entries must follow the Kategoria enum, since BuildZapytanie gets the bare
  // index: choosing "Magazyn" passes 3, which is kMagazyn.
  Combo1->addItems({QStringLiteral("Faktury"), QStringLiteral("Kontrahenci"), QStringLiteral("Usługi"),
                    QStringLiteral("Magazyn"), QStringLiteral("Kontakty")});
  // Here too the index is the value: the order must match RodzajFaktur, with "proforma" at 2.
  Combo2->addItems({QStringLiteral("sprzedaży"), QStringLiteral("zakupu"), QStringLiteral("proforma")});
  Combo1->setCurrentIndex(0);
  Combo2->setCurrentIndex(0);
  // No signal is connected yet, so the first visibility of the panels is set by a direct call.
  // Connecting after the lists are filled keeps addItems and setCurrentIndex from running the
  // handler on a half-built dialog.
  Combo1_Click();

  connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { Combo1_Click(); }); });
  connect(ZamowieniaDateChange, &BlueCommand::Click, this,
          Guarded(this, &Eksport::ZamowieniaDateChange_Click));
  connect(ButtonSave, &BlueCommand::Click, this, Guarded(this, &Eksport::ButtonSave_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Eksport::ButtonClose_Click));
}

void Eksport::Combo1_Click() {
  const int chosen = Combo1->currentIndex();
  // With one panel, index 0 shows it and hides the text in Opis[2]; index 3 hides the panel and
  // shows the text. Only Opis[2] is ever created, the other two entries stay null.
  for (size_t i = 0; i < dane.size(); ++i) dane[i]->setVisible(int(i) == chosen);
  Opis[2]->setVisible(chosen != 0);
}

void Eksport::ZamowieniaDateChange_Click() {
  const std::optional<QString> caption = ChangePeriod(Okres);
  // Without a caption no new period was given, and the label keeps its text.
  if (!caption) return;
  DateCaption->setText(*caption);
}

void Eksport::ButtonSave_Click() {
  const QString path = SaveFileDialog(this, QStringLiteral("XML (*.xml)|*.xml|"), QStringLiteral("Zapisz"),
                                      QString(), QString());
  if (path.isEmpty()) return;
  const eksport::Zapytanie query =
      eksport::BuildZapytanie(Combo1->currentIndex(), Combo2->currentIndex(), Okres);
  // An index outside the categories, such as -1 for no selection, gives an empty sql, and no file
  // is written.
  if (query.sql.isEmpty()) return;
  // Failures are reported here and the dialog stays open, so the user can try again with the same
  // choices. Database errors have their own handler, placed before the general one.
  try {
    eksport::Eksportuj(path, query);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  } catch (const std::exception& e) {
    ShowUnexpectedError(QString::fromUtf8(e.what()));
  }
}

void Eksport::ButtonClose_Click() { done(QDialog::Rejected); }

void ShowEksport(QWidget* owner) {
  Eksport window(owner);
  ShowModal(window);
}
