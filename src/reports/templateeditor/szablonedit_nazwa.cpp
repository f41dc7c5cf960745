/*
 * Asks for a name and copies an existing template file under it into the user's template folder.
 * The caller sets OldName and the suggested text before showing the dialog; after a successful
 * copy the dialog closes and hands the new file name to the editor, which opens it.
 */
#include "reports/templateeditor/szablonedit_nazwa.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/bluecommand.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/printwindow.h"
#include "reports/templateeditor/szablonedit.h"
#include "reports/templateeditor/templatepage.h"
#include "shared/guard.h"

using namespace templateeditor;

SzablonEditNazwa::SzablonEditNazwa(SzablonEdit* editor) : QDialog(editor), editor_(editor) {
  setObjectName(QStringLiteral("SzablonEditNazwa"));
  setWindowTitle(QStringLiteral("Edycja szablonu - nazwa"));
  SetUpFixedWindow(this, 4800, 1800);
  auto* frame = new QGroupBox(QStringLiteral("Edycja szablonu"), this);
  QFont bold = frame->font();
  bold.setBold(true);
  frame->setFont(bold);
  QFont regular = font();
  regular.setBold(false);
  frame->setGeometry(TwipsRect(120, 60, 4560, 960));
  auto* label = new QLabel(QStringLiteral("Nazwa szablonu:"), frame);
  label->setFont(regular);
  label->setGeometry(TwipsToPixelsX(120), TwipsToPixelsY(360), TwipsToPixelsX(1400), 21);
  poleTxt = new QLineEdit(frame);
  poleTxt->setFont(regular);
  poleTxt->setObjectName(QStringLiteral("poleTxt"));
  poleTxt->setGeometry(TwipsToPixelsX(1560), TwipsToPixelsY(330), TwipsToPixelsX(2880), 21);
  const int bw = TwipsToPixelsX(1215), by = TwipsToPixelsY(1200);
  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  // Places both buttons from the right edge: 120 twips remain beside the second one and another
  // 120 between the two, hence 240 here.
  ButtonSave->setGeometry(width() - 2 * bw - TwipsToPixelsX(240), by, bw, 23);
  ButtonClose->setGeometry(width() - bw - TwipsToPixelsX(120), by, bw, 23);
  connect(ButtonSave, &BlueCommand::Click, this, Guarded(this, &SzablonEditNazwa::ButtonSave_Click));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
}

void SzablonEditNazwa::ButtonSave_Click() {
  if (!QFileInfo(OldName).isFile()) return;
  const QString name = poleTxt->text();
  // Shared by the refusals below: the dialog stays open with the text selected, ready to be
  // overtyped.
  auto back = [this] {
    poleTxt->setFocus();
    poleTxt->selectAll();
  };
  if (!IsPlainTemplateName(name)) {
    vb::MsgBox(QStringLiteral("Podana nazwa szablonu jest nieprawidłowa!"), vb::vbExclamation);
    back();
    return;
  }
  // The extension is added only after the plain name has passed, so "NowaNazwa" becomes
  // "NowaNazwa.zvs", and that full name is the one tested for being taken.
  const QString fileName = name + QStringLiteral(".zvs");
  if (TemplateNameTaken(fileName)) {
    vb::MsgBox(QStringLiteral("Szablon o podanej nazwie już istnieje!"), vb::vbExclamation);
    back();
    return;
  }
  const QString target = platform::UserFile(InvoiceTemplateFolder() + QLatin1Char('/') + fileName);
  QString error;
  bool copied = false;
  if (target.isEmpty())
    error = QStringLiteral("Nie można utworzyć folderu szablonów użytkownika.");
  else
    copied = platform::CopyFileAtomic(OldName, target, &error);
  if (!copied) {
    vb::MsgBox(QStringLiteral("Nie udało się utworzyć kopii szablonu!\r\n") + error, vb::vbCritical);
    back();
    return;
  }
  // Closed before the editor is told, since FileIsAdded may ask about unsaved changes or report a
  // load error, and this dialog should no longer be in front.
  accept();
  if (editor_) editor_->FileIsAdded(fileName);
}
