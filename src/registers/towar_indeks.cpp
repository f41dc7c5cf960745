/*
 * Puts together a goods index from parts the user ticks and hands it to the goods editor. A change
 * to a tick or a part leads to Odswiez, which has BudujIndeks rebuild the whole text and shows it
 * in the preview. OK copies the preview as it stands into the editor. poleKat and poleId must be
 * filled in before Form_Load, which copies them into their boxes.
 */
#include "registers/towar_indeks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "controls/selectperiod.h"
#include "registers/towar_uslugi.h"
#include "shared/dialogs_common.h"

namespace towar {

// The separator follows each part but the prefix: "AB", "3", "12" and "45" give "AB3.12.45", or
// "AB31245" without it. A ticked part that is empty still adds its dot, so with no supplier chosen
// the result is "AB3..45".
QString BudujIndeks(bool przedrostek, const QString& prefix, bool katalog, const QString& kat, bool dostawca,
                    const QString& dostawcaId, bool towarCzesc, const QString& towarId, bool separator) {
  const QString sep = separator ? QStringLiteral(".") : QString();
  QString text;
  if (przedrostek) text += prefix;
  if (katalog) text += kat + sep;
  if (dostawca) text += dostawcaId + sep;
  if (towarCzesc) text += towarId + sep;
  // Drops the dot after the last part. A prefix alone has added none, and chopping would then cut
  // its own last character.
  if (separator && (katalog || dostawca || towarCzesc)) text.chop(sep.size());
  return text;
}

}  // namespace towar

TowarUslugi_indeks::TowarUslugi_indeks(TowarUslugi* editor) : QDialog(editor), editor_(editor) {
  setObjectName(QStringLiteral("TowarUslugi_indeks"));
  setWindowTitle(QStringLiteral("Generator indeksu"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* body = new QWidget(this);
  auto* main = new QVBoxLayout(body);
  main->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  const char* captions[] = {
      "Przedrostek:", "Katalog (ID):", "Dostawca (nazwa, ID):", "Towar (ID):", "Separator"};
  // Checks and boxes share this loop but not their numbering: Check[0] goes with poleTxt[4],
  // Check[1] with poleTxt[0], Check[2] with poleTxt[1] and poleTxt[2], and Check[3] with
  // poleTxt[3]. Check[4], the separator, has no box.
  for (int i = 0; i < 5; ++i) {
    Check[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), this);
    Check[size_t(i)]->setChecked(true);
    connect(Check[size_t(i)], &QCheckBox::toggled, this, &TowarUslugi_indeks::Odswiez);
    poleTxt[size_t(i)] = new QLineEdit(this);
    // Only the prefix is typed by the user; the other boxes are filled by Form_Load and
    // ButtonSelect_Click.
    if (i != 4) {
      poleTxt[size_t(i)]->setReadOnly(true);
      poleTxt[size_t(i)]->setBackgroundRole(QPalette::Button);
    }
    connect(poleTxt[size_t(i)], &QLineEdit::textChanged, this, &TowarUslugi_indeks::Odswiez);
  }
  ButtonSelect = new BlueCommand(QStringLiteral("..."), this);
  grid->addWidget(Check[0], 0, 0);
  grid->addWidget(poleTxt[4], 0, 1, 1, 2);
  grid->addWidget(Check[1], 1, 0);
  grid->addWidget(poleTxt[0], 1, 1, 1, 2);
  grid->addWidget(Check[2], 2, 0);
  auto* dostawca = new QHBoxLayout;
  dostawca->addWidget(poleTxt[1], 3);
  dostawca->addWidget(poleTxt[2], 1);
  dostawca->addWidget(ButtonSelect);
  grid->addLayout(dostawca, 2, 1, 1, 2);
  grid->addWidget(Check[3], 3, 0);
  grid->addWidget(poleTxt[3], 3, 1, 1, 2);
  grid->addWidget(Check[4], 4, 0);
  main->addLayout(grid);
  main->addWidget(new QLabel(QStringLiteral("Podgląd:"), this));
  // The preview can be edited, and OK takes the edited text, but the next change to a tick or a
  // part overwrites it.
  Text1 = new QLineEdit(this);
  Text1->setAlignment(Qt::AlignCenter);
  main->addWidget(Text1);
  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  for (BlueCommand* b : {ButtonOK, ButtonClose}) b->setFixedSize(81, 23);
  dialogs::LayOutDialog(this, body, ButtonOK, ButtonClose);
  connect(ButtonSelect, &BlueCommand::Click, this, &TowarUslugi_indeks::ButtonSelect_Click);
  connect(ButtonOK, &BlueCommand::Click, this, &TowarUslugi_indeks::ButtonOK_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &QDialog::reject);
}

void TowarUslugi_indeks::Form_Load() {
  poleTxt[0]->setText(poleKat);
  poleTxt[3]->setText(poleId);
  // Needed although setText can trigger a refresh: a text equal to the one already in the box
  // sends no signal.
  Odswiez();
}

void TowarUslugi_indeks::Odswiez() {
  if (!Text1) return;
  Text1->setText(towar::BudujIndeks(Check[0]->isChecked(), poleTxt[4]->text(), Check[1]->isChecked(),
                                    poleTxt[0]->text(), Check[2]->isChecked(), poleTxt[2]->text(),
                                    Check[3]->isChecked(), poleTxt[3]->text(), Check[4]->isChecked()));
}

// An empty Id leaves the earlier supplier in place. Only the id in box 2 enters the index; the
// name in box 1 is there for the user to see.
void TowarUslugi_indeks::ButtonSelect_Click() {
  if (KontrahenciMiniHook) {
    const KontrahenciMiniResult wynik = KontrahenciMiniHook(false);
    if (!wynik.Id.isEmpty()) {
      poleTxt[1]->setText(wynik.Nazwa);
      poleTxt[2]->setText(wynik.Id);
    }
  }
  Odswiez();
}

void TowarUslugi_indeks::ButtonOK_Click() {
  // This is the editor's own poleTxt, not the array of the same name in this dialog. Closing with
  // "Anuluj" never gets here, so the editor keeps its text.
  editor_->poleTxt[1]->setText(Text1->text());
  accept();
}
