/*
 * Edits an invoice print template as a page of two sections whose elements can be pressed, moved
 * and given new properties. The constructor builds the widgets, lays them out and loads the
 * configured template; a failed load sets CloseRequested, which leads to closing instead of
 * editing. A press on a surface reaches ElementAction, which fills the property panel and stores a
 * key in SelectedElement; the panel's handlers look the surface up by that key and push values
 * back. TemplateText holds the text last read or saved, while live edits stay in the surfaces, the
 * heading boxes and the table dialog until SaveTemplate merges them into it.
 */
#include "reports/templateeditor/szablonedit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVariant>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "reports/template.h"
#include "reports/templateeditor/printdocelement.h"
#include "reports/templateeditor/szablonedit_nazwa.h"
#include "reports/templateeditor/szablonedit_table.h"
#include "shared/files.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

// Starts empty; LoadTemplate treats an unset function like one that returns nothing, and shows its
// message instead of building a page.
std::function<std::optional<templateeditor::PageGeometry>(const QString&)> TemplateSampleGeometry;

using namespace templateeditor;

namespace {

const QString kBuildError = QStringLiteral("Wystąpił błąd przy generowaniu raportu!");
const QString kSaveQuestion = QStringLiteral("Dokonano zmian w szablonie. Czy chcesz zapisać zmiany?");
const QString kHint =
    QStringLiteral("Porada: Aby przesuwać obiekty z większą dokładnością naciśnij klawisz SHIFT");

// The right-hand column, the view port's place and the fixed heights, in
// pixels (twips ÷ 15).
constexpr int kColumnWidth = 201;
constexpr int kViewLeft = 7;
constexpr int kViewTop = 7;
constexpr int kPlikHeight = 129;
constexpr int kInneHeight = 81;
constexpr int kRowHeight = 26;

// An element's place or size as the surface holds it (a whole number for
// a placed left edge, else its single), not a text read back.
QString NumberText(const QVariant& value) {
  if (value.typeId() == QMetaType::Int) return QString::number(value.toInt());
  return TemplateNumber(double(value.toFloat()));
}

// The font box: the name and the size with up to four decimals, "Arial (8,25)".
QString FontText(const QFont& font) {
  // Four fixed decimals guarantee a point in the text, so cutting zeros stops there and cannot eat
  // digits of the whole part: 8.25 gives "8.2500", then "8.25" and "8,25"; 10 gives "10.0000",
  // then "10." and "10".
  QString size = QString::number(font.pointSizeF(), 'f', 4);
  while (size.endsWith(QLatin1Char('0'))) size.chop(1);
  if (size.endsWith(QLatin1Char('.'))) size.chop(1);
  size.replace(QLatin1Char('.'), QLatin1Char(','));
  return font.family() + QStringLiteral(" (") + size + QLatin1Char(')');
}

}  // namespace

SzablonEdit::SzablonEdit(bool standalone, QWidget* parent) : QDialog(parent), standalone_(standalone) {
  setObjectName(QStringLiteral("SzablonEdit"));
  setWindowTitle(QStringLiteral("Edycja szablonu"));
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  resize(931, 523);
  setMinimumSize(474, 402);

  Picture2 = new QFrame(this);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setFrameShape(QFrame::Box);
  Picture2->setLineWidth(1);
  QPalette shadow = Picture2->palette();
  shadow.setColor(QPalette::Window, shadow.color(QPalette::Dark));
  Picture2->setPalette(shadow);
  Picture2->setAutoFillBackground(true);
  Picture1 = new QWidget(Picture2);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  QPalette white = Picture1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Picture1->setPalette(white);
  Picture1->setAutoFillBackground(true);
  // The first surface is made once and kept for the window's life, since LoadTemplate clears
  // nElem.first() without checking for an empty list. The second is added by BuildPage.
  nElem.append(new PrintDocElement(Picture1));
  ScrollX = new QScrollBar(Qt::Horizontal, this);
  ScrollY = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {ScrollX, ScrollY}) {
    bar->setRange(0, 0);
    bar->setSingleStep(1);
    bar->setPageStep(5);
    bar->setEnabled(false);
    connect(bar, &QScrollBar::valueChanged, this, Guarded([this] { ScrollChanged(); }));
  }

  // The frames "Plik" and "Właściwości" have bold captions; what they hold
  // keeps the window's font.
  QFont bold = font;
  bold.setBold(true);
  QFont regular = font;
  regular.setBold(false);
  FramePlik = new QGroupBox(QStringLiteral("Plik"), this);
  FramePlik->setFont(bold);
  Combo3 = new QComboBox(FramePlik);
  Combo3->setFont(regular);
  Combo3->setObjectName(QStringLiteral("Combo3"));
  Combo3->setGeometry(8, 20, kColumnWidth - 16, 21);
  BlueCommand5 = new BlueCommand(QStringLiteral("Otwórz"), FramePlik);
  BlueCommand3 = new BlueCommand(QStringLiteral("Nowy na podstawie tego"), FramePlik);
  BlueCommand4 = new BlueCommand(QStringLiteral("Zapisz zmiany"), FramePlik);
  BlueCommand5->setGeometry(8, 46, kColumnWidth - 16, 23);
  BlueCommand3->setGeometry(8, 72, kColumnWidth - 16, 23);
  BlueCommand4->setGeometry(8, 98, kColumnWidth - 16, 23);
  BlueCommand2 = new BlueCommand(QStringLiteral("Dostosowanie tabeli"), this);

  FrameProps = new QGroupBox(QStringLiteral("Właściwości"), this);
  FrameProps->setFont(bold);
  PropBg = new QWidget(FrameProps);
  PropBg->setFont(regular);
  PropBg->setGeometry(4, 18, kColumnWidth - 8, 7 * kRowHeight + 4);
  PropBg->hide();
  const char* const captions[] = {
      "Położenie:", "Od lewej:", "Od góry:", "Szerokość:", "Wysokość:", "Wyrównanie tekstu:", "Czcionka:"};
  const int editWidth = kColumnWidth - 8 - 100;
  for (int row = 0; row < 7; ++row) {
    Label1[size_t(row)] = new QLabel(QString::fromUtf8(captions[row]), PropBg);
    Label1[size_t(row)]->setGeometry(2, row * kRowHeight + 3, 96, 18);
  }
  Combo2 = new QComboBox(PropBg);
  Combo2->addItems({QStringLiteral("Manualne"), QStringLiteral("Po środku"), QStringLiteral("Po prawej")});
  Combo2->setGeometry(100, 0, editWidth, 21);
  // Text1 is not in row order: box 3 is the font in row 6, and box 4 is the height in row 4.
  // Label1 is indexed by row, so the label beside Text1[3] is Label1[6]. ApplyText relies on the
  // box order for its property names.
  const int boxRow[5] = {1, 2, 3, 6, 4};
  const char* const boxNames[5] = {"Od lewej", "Od góry", "Szerokość", "", "Wysokość"};
  for (int i = 0; i < 5; ++i) {
    if (i == 3) {
      Text1[size_t(i)] = new QLineEdit(PropBg);
    } else {
      // Pixels from the margins and sizes: a number not below 0.
      auto* box = new NumberBox(PropBg);
      box->SetField(QString::fromUtf8(boxNames[i]), NumberBox::Kind::Amount,
                    QStringLiteral("Niepoprawna wartość!"));
      Text1[size_t(i)] = box;
    }
    Text1[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Text1[size_t(i)]->setGeometry(100, boxRow[i] * kRowHeight, i == 3 ? editWidth - 28 : editWidth, 21);
    if (i != 3)
      connect(Text1[size_t(i)], &QLineEdit::editingFinished, this, Guarded([this, i] { ApplyText(i); }));
  }
  Text1[3]->setReadOnly(true);
  Combo1 = new QComboBox(PropBg);
  Combo1->addItems({QStringLiteral("Do lewej"), QStringLiteral("Do prawej"), QStringLiteral("Do środka")});
  Combo1->setGeometry(100, 5 * kRowHeight, editWidth, 21);
  BlueCommand1 = new BlueCommand(QStringLiteral("..."), PropBg);
  BlueCommand1->setGeometry(100 + editWidth - 25, 6 * kRowHeight - 1, 25, 23);
  // currentIndexChanged also fires when code sets the index. Handlers that must not write back in
  // that case depend on SelectedElement being empty at that moment.
  connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { ApplyPosition(); }); });
  connect(Combo1, &QComboBox::currentIndexChanged, this,
          [this] { RunGuarded([this] { ApplyAlignment(); }); });

  FrameInne = new QGroupBox(QStringLiteral("Inne"), this);
  auto* l0 = new QLabel(QStringLiteral("Nagłówek faktury:"), FrameInne);
  auto* l1 = new QLabel(QStringLiteral("Nagłówek korekty:"), FrameInne);
  l0->setGeometry(8, 22, 92, 18);
  l1->setGeometry(8, 50, 92, 18);
  for (int i = 0; i < 2; ++i) {
    Text2[size_t(i)] = new QLineEdit(FrameInne);
    Text2[size_t(i)]->setObjectName(QStringLiteral("Text2_%1").arg(i));
    Text2[size_t(i)]->setGeometry(100, 20 + 28 * i, kColumnWidth - 108, 21);
    // textEdited comes only from typing, so the setText calls in BuildPage do not mark a freshly
    // loaded template as changed.
    connect(Text2[size_t(i)], &QLineEdit::textEdited, this, [this] { TemplateChanged = true; });
  }
  // Only the invoice heading is passed on to the page, as the text of the first section's "numer"
  // label; the correction heading is just kept in its box until saving.
  connect(Text2[0], &QLineEdit::editingFinished, this, Guarded([this] {
            if (!nElem.isEmpty()) nElem.first()->SetLabelText(QStringLiteral("numer"), Text2[0]->text());
          }));

  status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  statusPanel = new QLabel(status);
  status->addWidget(statusPanel, 1);

  connect(BlueCommand5, &BlueCommand::Click, this, Guarded(this, &SzablonEdit::BlueCommand5_Click));
  connect(BlueCommand4, &BlueCommand::Click, this, Guarded([this] { SaveTemplate(); }));
  connect(BlueCommand3, &BlueCommand::Click, this, Guarded(this, &SzablonEdit::BlueCommand3_Click));
  connect(BlueCommand2, &BlueCommand::Click, this, Guarded(this, &SzablonEdit::BlueCommand2_Click));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &SzablonEdit::BlueCommand1_Click));

  // Load runs inside the constructor, before the window is shown, so a requested close waits for
  // the event loop. This is what ends a standalone editor whose template could not be loaded.
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, [this] {
    if (CloseRequested) close();
  });
  // Layout has to come first: BuildPage, reached through Load, computes the scroll ranges from the
  // size Layout gives Picture2.
  Layout();
  Load();
  Timer1->start();
}

SzablonEdit::~SzablonEdit() {
  // The dialog hides itself only after this window's members are gone: a
  // box that loses the focus then applies nothing to the page.
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->disconnect(this);
}

// The same relative path serves both directions: ProgramFile resolves it for reading and UserFile
// for writing. It follows TemplateFileName, so changing that name also changes where the next save
// goes.
QString SzablonEdit::Relative() const {
  return InvoiceTemplateFolder() + QLatin1Char('/') + TemplateFileName;
}

// Takes the template name from the first row of szablony_drukow. With no open database, no row or
// an empty field the name stays empty and ends in the configuration message.
void SzablonEdit::Load() {
  CloseRequested = false;
  TemplateChanged = false;
  EditorReady = false;
  try {
    QString name;
    if (CurrentDatabase) {
      db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
          QStringLiteral("SELECT faktury FROM szablony_drukow ORDER BY rowid LIMIT 1"));
      if (!rs->Eof()) name = NzStr(rs->Field(QStringLiteral("faktury")));
    }
    // The order of the tests matters: the disk is asked only about a name that is neither empty
    // nor refused by IsPlainTemplateName.
    const bool good =
        !name.isEmpty() && IsPlainTemplateName(name) &&
        QFileInfo(platform::ProgramFile(InvoiceTemplateFolder() + QLatin1Char('/') + name)).isFile();
    if (!good) {
      vb::MsgBox(QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"), vb::vbCritical);
      CloseRequested = true;
      return;
    }
    TemplateFileName = name;
    nFile = platform::ProgramFile(Relative());
    setWindowTitle(QStringLiteral("Edycja szablonu - ") + name);
    LoadTemplate();
    // Only an exception inside LoadTemplate sets CloseRequested. When just the geometry is
    // missing, the window still becomes ready, with an empty page and a filled list from which
    // another template can be opened.
    if (CloseRequested) return;
    FillFileList(name);
    EditorReady = true;
    statusPanel->setText(kHint);
  } catch (const std::exception& e) {
    vb::MsgBox(kBuildError + Crlf() + QString::fromStdString(e.what()), vb::vbCritical);
    CloseRequested = true;
  }
}

// Reads nFile and rebuilds the page; used for the first load and for each later opening. False
// means that no page was built, after a message has been shown.
bool SzablonEdit::LoadTemplate() {
  try {
    while (nElem.size() > 1) delete nElem.takeLast();
    // The old page goes before the new file is read, so a failed read cannot leave elements of the
    // previous template on screen.
    nElem.first()->Clear();
    bool ok = false;
    TemplateText = ReadTemplateFile(nFile, &ok);
    if (!ok) throw PageError(QStringLiteral("Nie można odczytać pliku ") + nFile + QLatin1Char('.'));
    const std::optional<PageGeometry> geometry =
        TemplateSampleGeometry ? TemplateSampleGeometry(nFile) : std::nullopt;
    if (!geometry) {
      vb::MsgBox(QStringLiteral("Wystąpił problem ze stworzeniem szablonu wydruku!"), vb::vbCritical);
      return false;
    }
    Geometry = *geometry;
    BuildPage();
    return true;
  } catch (const std::exception& e) {
    // PageError keeps its text in Description(); other exceptions offer only what(). The catch is
    // by the common base, hence the run-time check.
    const QString description = dynamic_cast<const PageError*>(&e)
                                    ? static_cast<const PageError&>(e).Description()
                                    : QString::fromStdString(e.what());
    vb::MsgBox(kBuildError + Crlf() + description, vb::vbCritical);
    CloseRequested = true;
    // Once the editor is ready this runs inside a button's handler, so the close is queued for the
    // event loop. During the first load EditorReady is still false, and Timer1 or
    // ShowTemplateEditor reacts to CloseRequested instead.
    if (EditorReady) QTimer::singleShot(0, this, [this] { close(); });
    return false;
  }
}

void SzablonEdit::BuildPage() {
  std::optional<FirmaDane> company;
  // Company data is passed on only when a database is open and the record read has its jest flag
  // set; otherwise the page is built without it.
  if (CurrentDatabase)
    if (FirmaDane firma = CzytajFirme(*CurrentDatabase); firma.jest) company = std::move(firma);
  const TemplatePage page = BuildTemplatePage(TemplateText, Geometry, company, platform::Today());
  Text2[0]->setText(page.invoiceHeader);
  Text2[1]->setText(page.correctionHeader);
  for (int s = 0; s < 2; ++s) {
    // After a load only the first surface remains, so the second pass of this loop creates its
    // partner. Both then go through the same set-up.
    if (s >= nElem.size()) nElem.append(new PrintDocElement(Picture1));
    PrintDocElement* surface = nElem[s];
    const PageSection& section = page.sections[size_t(s)];
    surface->Clear();
    surface->SetSurfaceWidth(Geometry.pageWidth);
    surface->SetMarginLeft(Geometry.marginLeft);
    surface->SetMarginRight(Geometry.marginRight);
    surface->SetMarginTop(section.marginTop);
    surface->SetSource(TemplateText);
    surface->SetSurfaceHeight(section.height);
    for (const PageElement& e : section.elements) {
      if (e.kind == ElementKind::Text)
        surface->AddTextVar(e.key, e.caption);
      else if (e.kind == ElementKind::Line)
        surface->AddLineVar(e.key);
      else
        surface->AddImageVar(e.key);
    }
    surface->Refresh();
    // The sections are stacked without a gap: with the first at y 0 and 400 pixels high, the
    // second starts at y 400.
    surface->move(0, s == 0 ? 0 : nElem[s - 1]->y() + nElem[s - 1]->height());
    surface->show();
    // The first surface survives from one load to the next. Without dropping its old connections,
    // each opened template would add another set, and one press would run the handlers several
    // times.
    surface->disconnect(this);
    connect(surface, &PrintDocElement::ElementAction, this,
            [this, s](const QString& entry) { RunGuarded([&] { ElementAction(s, entry); }); });
    connect(surface, &PrintDocElement::HeightChanged, this,
            [this, s] { RunGuarded([&] { SectionHeightChanged(s); }); });
    // Each surface keeps its own selection, so a press in one section clears the other and leaves
    // a single selected element on the page.
    connect(surface, &PrintDocElement::Pressed, this, [this, surface] {
      for (PrintDocElement* other : nElem)
        if (other != surface) other->DeSelect();
    });
  }
  Picture1->resize(nElem.first()->width(), nElem.last()->y() + nElem.last()->height());
  UpdateScrollBars();
  ScrollChanged();
}

void SzablonEdit::FillFileList(const QString& select) {
  const QSignalBlocker block(Combo3);
  Combo3->clear();
  Combo3->addItems(platform::ProgramFileNames(InvoiceTemplateFolder(), QStringLiteral("*")));
  // If no file name equals select, the index stays -1 and the list shows no choice;
  // BlueCommand5_Click then does nothing.
  int chosen = -1;
  for (int i = 0; i < Combo3->count(); ++i)
    if (Combo3->itemText(i) == select) chosen = i;
  Combo3->setCurrentIndex(chosen);
}

// The pointer must be cleared along with the object: SaveTemplate and BlueCommand2_Click take a
// non-null Table to mean that table settings are loaded. Calling this with no table does no harm.
void SzablonEdit::UnloadTable() {
  delete Table;
  Table = nullptr;
}

// True means the caller may go on and drop the page: nothing was changed, the user answered No, or
// the save worked. Cancel and a failed save both return false, so the edits stay open.
bool SzablonEdit::AskToSave() {
  if (!TemplateChanged) return true;
  const int answer = vb::MsgBox(kSaveQuestion, vb::vbYesNoCancel | vb::vbQuestion);
  if (answer == vb::vbCancel) return false;
  if (answer == vb::vbYes) return SaveTemplate();
  return true;
}

void SzablonEdit::BlueCommand5_Click() {
  if (!EditorReady || Combo3->currentIndex() < 0) return;
  const QString name = Combo3->currentText();
  const QString path = platform::ProgramFile(InvoiceTemplateFolder() + QLatin1Char('/') + name);
  // Checked before the save question, so the user is not asked about changes when the chosen file
  // cannot be opened anyway.
  if (!IsPlainTemplateName(name) || !QFileInfo(path).isFile()) return;
  // This must precede the new TemplateFileName. SaveTemplate builds its target from that name, so
  // a later question would write the old page over the newly chosen template.
  if (!AskToSave()) return;
  TemplateChanged = false;
  TemplateFileName = name;
  nFile = path;
  setWindowTitle(QStringLiteral("Edycja szablonu - ") + name);
  // The table dialog holds settings of the previous template; kept alive, they would be written
  // into this one at the next save. It goes only after AskToSave, which may still need them.
  UnloadTable();
  LoadTemplate();
}

// Gathers the state of the surfaces, headings and table dialog into TemplateEdits, lets
// WriteTemplateEdits merge it into TemplateText and writes the result to the user's folder.
bool SzablonEdit::SaveTemplate() {
  TemplateEdits edits;
  for (const PrintDocElement* surface : nElem) {
    // Each line of AllList is comma-separated, starting with kind, index and key: "lbl,3,numer" is
    // read as the text element 3 with the key numer. Lines with fewer than three parts are
    // skipped.
    for (const QString& entry : surface->AllList().split(Crlf(), Qt::SkipEmptyParts)) {
      const QStringList parts = entry.split(QLatin1Char(','));
      if (parts.size() < 3) continue;
      const QString& kind = parts[0];
      const int index = parts[1].toInt();
      ElementState e;
      e.key = parts[2];
      // Anything that is neither "lbl" nor "lin" is taken for an image, so a new kind of element
      // needs its own case here.
      e.kind = kind == QLatin1String("lbl")   ? ElementKind::Text
               : kind == QLatin1String("lin") ? ElementKind::Line
                                              : ElementKind::Image;
      // A centred or right-aligned element reports -1 or -2 here instead of a distance, and that
      // marker is passed on as its left edge.
      e.left = surface->GetProperty(kind, index, QStringLiteral("Left")).toFloat();
      e.top = surface->GetProperty(kind, index, QStringLiteral("Top")).toFloat();
      e.width = surface->GetProperty(kind, index, QStringLiteral("Width")).toFloat();
      // Height is collected for images only, and font, charset and alignment for texts only; for
      // other kinds these fields keep the defaults of ElementState.
      if (e.kind == ElementKind::Image)
        e.height = surface->GetProperty(kind, index, QStringLiteral("Height")).toFloat();
      if (e.kind == ElementKind::Text) {
        e.font = surface->GetProperty(kind, index, QStringLiteral("Font")).value<QFont>();
        e.charset = surface->GetProperty(kind, index, QStringLiteral("FontCharset")).toInt();
        e.alignment = surface->GetProperty(kind, index, QStringLiteral("Alignment")).toInt();
      }
      edits.elements.append(e);
    }
  }
  edits.invoiceHeader = Text2[0]->text();
  edits.correctionHeader = Text2[1]->text();
  // Without a loaded table dialog the table part of the edits stays unset, as there are no
  // settings to take over.
  if (Table) edits.table = Table->Settings();
  edits.section1Height = nElem.value(0)->RealHeight();
  edits.section2Height = nElem.size() > 1 ? nElem[1]->RealHeight() : 0;
  // A single surface means that no page was built after the last read, so there are no element
  // edits to merge and the text is written as it was read.
  const QString text = nElem.size() > 1 ? WriteTemplateEdits(TemplateText, edits) : TemplateText;
  QString error;
  const QString target = platform::UserFile(Relative());
  bool written = false;
  if (target.isEmpty())
    error = QStringLiteral("Nie można utworzyć folderu szablonów użytkownika.");
  else
    written = WriteTemplateFile(target, text, &error);
  if (!written) {
    vb::MsgBox(QStringLiteral("Wystąpił błąd przy zapisywaniu raportu!") + Crlf() + error, vb::vbCritical);
    return false;
  }
  // The state moves on only after a successful write. The saved text becomes the base for the next
  // merge, and nFile now names the user's copy, which BlueCommand3_Click then duplicates. After a
  // failure TemplateChanged stays set and the question comes again.
  TemplateText = text;
  nFile = target;
  TemplateChanged = false;
  return true;
}

void SzablonEdit::BlueCommand2_Click() {
  // The dialog object is kept between visits, so its settings survive until SaveTemplate reads
  // them; the template text is parsed only on the first visit.
  if (!Table) {
    Table = new SzablonEditTable(this);
    if (!Table->LoadFrom(TemplateText)) {
      // An object that failed to load must not remain, or the next click would show it without
      // trying LoadFrom again and a save would take its settings.
      UnloadTable();
      return;
    }
  }
  ShowModal(*Table);
  // Each visit counts as a change, whatever was done in the dialog, because its result is not
  // examined.
  TemplateChanged = true;
}

void SzablonEdit::BlueCommand3_Click() {
  SzablonEditNazwa dialog(this);
  // The copy is made from the file on disk, so edits not yet saved are not part of the new
  // template.
  dialog.OldName = nFile;
  dialog.poleTxt->setText(QStringLiteral("NowaNazwa"));
  dialog.poleTxt->selectAll();
  dialog.poleTxt->setFocus();
  ShowModal(dialog);
}

// Goes through the same path as the button, so unsaved edits of the old template are asked about
// first and saved under the old name. On Cancel the old template stays open while the list already
// shows the new file.
void SzablonEdit::FileIsAdded(const QString& fileName) {
  FillFileList(fileName);
  BlueCommand5_Click();
}

// Splits a key such as "0,lbl,3,numer" into section 0, kind lbl and index 3. Returns null for an
// empty or short key or a section outside nElem, and then leaves kind and index untouched.
PrintDocElement* SzablonEdit::SelectedSurface(QString* kind, int* index) const {
  const QStringList parts = SelectedElement.split(QLatin1Char(','));
  if (parts.size() < 4) return nullptr;
  const int section = parts[0].toInt();
  if (section < 0 || section >= nElem.size()) return nullptr;
  *kind = parts[1];
  *index = parts[2].toInt();
  return nElem[section];
}

// Handles a surface's report about its element. An empty entry means that nothing is selected any
// more; otherwise the panel is refilled from the surface's current values.
void SzablonEdit::ElementAction(int section, const QString& entry) {
  if (entry.isEmpty()) {
    PropBg->hide();
    FrameProps->setTitle(QStringLiteral("Właściwości"));
    SelectedElement.clear();
    return;
  }
  TemplateChanged = true;
  const QStringList parts = entry.split(QLatin1Char(','));
  const QString kind = parts.value(0);
  const int index = parts.value(1).toInt();
  // Indexes are counted within one surface, so the section number is put in front to make the key
  // unique across the page.
  const QString key = QString::number(section) + QLatin1Char(',') + entry;
  PrintDocElement* surface = nElem[section];
  // A repeated report for the same element, with an unchanged entry, refreshes positions and sizes
  // but skips the title and the font.
  const bool another = key != SelectedElement;
  if (another) FrameProps->setTitle(QStringLiteral("Właściwości - ") + parts.value(2));
  if (kind == QLatin1String("lbl")) {
    if (another) {
      ElementFont = surface->GetProperty(kind, index, QStringLiteral("Font")).value<QFont>();
      ElementCharset = surface->GetProperty(kind, index, QStringLiteral("FontCharset")).toInt();
      Text1[3]->setText(FontText(ElementFont));
    }
    // With the key empty, ApplyAlignment finds no surface, so setting the combo box only displays
    // the value and does not write it back. The combo index equals the Alignment value: 0 left, 1
    // right, 2 centre.
    SelectedElement.clear();
    Combo1->setCurrentIndex(surface->GetProperty(kind, index, QStringLiteral("Alignment")).toInt());
  }
  SelectedElement.clear();
  const QVariant left = surface->GetProperty(kind, index, QStringLiteral("Left"));
  const bool placed = left.typeId() == QMetaType::Int;
  // The type decides together with the value: a whole number -1 selects entry 1 (centred) and -2
  // entry 2 (right-aligned), while a single-precision left edge is always manual, entry 0.
  Combo2->setCurrentIndex(placed && left.toInt() == -1 ? 1 : placed && left.toInt() == -2 ? 2 : 0);
  const bool text = kind == QLatin1String("lbl");
  const bool image = kind == QLatin1String("img");
  Label1[4]->setVisible(image);
  Text1[4]->setVisible(image);
  for (int row : {5, 6}) Label1[size_t(row)]->setVisible(text);
  Combo1->setVisible(text);
  Text1[3]->setVisible(text);
  BlueCommand1->setVisible(text);
  PropBg->show();
  // Filled after Combo2, since a change of mode runs ApplyPosition, which would turn a negative
  // text in this box into 0.
  Text1[0]->setText(NumberText(left));
  Text1[1]->setText(NumberText(surface->GetProperty(kind, index, QStringLiteral("Top"))));
  Text1[2]->setText(NumberText(surface->GetProperty(kind, index, QStringLiteral("Width"))));
  if (image) Text1[4]->setText(NumberText(surface->GetProperty(kind, index, QStringLiteral("Height"))));
  // Set last: from here on, changes in the panel are meant for this element.
  SelectedElement = key;
}

// Applies one number box to the selected element, then shows what the surface really holds. Box 3
// is the read-only font text and has no number.
void SzablonEdit::ApplyText(int box) {
  // The flag stops re-entry: the message box below takes the focus, which can make the same box
  // report editingFinished again.
  if (applying_ || SelectedElement.isEmpty() || box == 3) return;
  // Valid for the boxes that get this far, because the constructor creates a NumberBox at each
  // index except 3.
  const auto* number = static_cast<const NumberBox*>(Text1[size_t(box)]);
  const QString typed = number->NumberText();
  const outside::Reading reading = number->Reading();
  if (!reading.Ok()) {
    // The box keeps what was typed; nothing is applied.
    applying_ = true;
    vb::MsgBox(number->Message(reading), vb::vbCritical);
    applying_ = false;
    return;
  }
  QString kind;
  int index = 0;
  PrintDocElement* surface = SelectedSurface(&kind, &index);
  if (!surface) return;
  static const char* const kNames[] = {"Left", "Top", "Width", "", "Height"};
  const QString name = QString::fromLatin1(kNames[box]);
  applying_ = true;
  surface->SetProperty(kind, index, name, typed);
  // Read back because the surface may hold a different value from the one typed; the panel then
  // shows the stored one.
  const QVariant back = surface->GetProperty(kind, index, name);
  if (box == 0) {
    const bool placed = back.typeId() == QMetaType::Int;
    Combo2->setCurrentIndex(placed && back.toInt() == -1 ? 1 : placed && back.toInt() == -2 ? 2 : 0);
    // Left is read a second time, as a changed Combo2 index runs ApplyPosition, which may just
    // have set it again.
    Text1[0]->setText(NumberText(surface->GetProperty(kind, index, name)));
  } else {
    Text1[size_t(box)]->setText(NumberText(back));
    // A centred element is placed anew after its width changes, so that its middle is worked out
    // from the new width.
    if (box == 2 && Combo2->currentIndex() == 1) ApplyPosition();
  }
  applying_ = false;
}

void SzablonEdit::ApplyPosition() {
  const int mode = Combo2->currentIndex();
  auto* left = static_cast<NumberBox*>(Text1[0]);
  // Done before the surface is looked up, so the box is enabled or locked correctly even while
  // ElementAction fills the panel with an empty key.
  left->setEnabled(mode == 0);
  // A centred or right-aligned element's -1 or -2 is the left margin once
  // placed by hand.
  if (const std::optional<double> spelled = left->Spelled(); spelled && *spelled < 0)
    left->setText(QStringLiteral("0"));
  QString kind;
  int index = 0;
  PrintDocElement* surface = SelectedSurface(&kind, &index);
  if (!surface) return;
  // A place the box does not take is applied from no box: nothing changes.
  if (mode == 0 && !left->Reading().Ok()) return;
  // Manual mode passes on the text of the box; the other modes pass the markers -1 for centred and
  // -2 for right-aligned, as whole numbers that ElementAction recognises by type.
  const QVariant value = mode == 0 ? QVariant(left->NumberText()) : QVariant(mode == 1 ? -1 : -2);
  surface->SetProperty(kind, index, QStringLiteral("Left"), value);
}

void SzablonEdit::ApplyAlignment() {
  QString kind;
  int index = 0;
  PrintDocElement* surface = SelectedSurface(&kind, &index);
  if (!surface) return;
  surface->SetProperty(kind, index, QStringLiteral("Alignment"), Combo1->currentIndex());
}

void SzablonEdit::BlueCommand1_Click() {
  QString kind;
  int index = 0;
  PrintDocElement* surface = SelectedSurface(&kind, &index);
  if (!surface || kind != QLatin1String("lbl")) return;
  const std::optional<QFont> chosen = ChooseFontDialog(ElementFont, this);
  if (!chosen) return;
  ElementFont = *chosen;
  surface->SetProperty(kind, index, QStringLiteral("Font"), ElementFont);
  Text1[3]->setText(FontText(ElementFont));
  // The position is applied again under the new font, so a centred or right-aligned text gets its
  // marker set anew.
  ApplyPosition();
}

// Only sections below the changed one move. The loop runs downwards because each position builds
// on the one just set above it.
void SzablonEdit::SectionHeightChanged(int section) {
  TemplateChanged = true;
  for (int i = section + 1; i < nElem.size(); ++i)
    nElem[i]->move(0, nElem[i - 1]->y() + nElem[i - 1]->height());
  Picture1->resize(Picture1->width(), nElem.last()->y() + nElem.last()->height());
  UpdateScrollBars();
  ScrollChanged();
}

void SzablonEdit::UpdateScrollBars() {
  const QSize view = Picture2->contentsRect().size();
  const ScrollRange x = ScrollRangeFor(Picture1->width(), view.width());
  const ScrollRange y = ScrollRangeFor(Picture1->height(), view.height());
  for (auto [bar, range] : {std::pair{ScrollX, x}, std::pair{ScrollY, y}}) {
    // Signals are held back so the page is not moved while only one bar has its new range. Callers
    // run ScrollChanged themselves afterwards.
    const QSignalBlocker block(bar);
    // A value beyond the new range goes back to the start, not to the new end.
    if (bar->value() > range.maximum) bar->setValue(0);
    bar->setMaximum(range.maximum);
    bar->setEnabled(range.enabled);
  }
}

// Turns the bar values into a page offset as a share of the hidden part. With a page 1000 wide, a
// view of 700, a maximum of 10 and a value of 5, the page moves 5/10 of 300, so 150 pixels left. A
// disabled bar with no range puts the page at the view's edge.
void SzablonEdit::ScrollChanged() {
  const QRect view = Picture2->contentsRect();
  int left = Picture1->x();
  int top = Picture1->y();
  if (ScrollX->maximum() > 0)
    left = view.left() - int(vb::RoundHalfEven(double(ScrollX->value()) / ScrollX->maximum() *
                                               (Picture1->width() - view.width())));
  else if (!ScrollX->isEnabled())
    left = view.left();
  if (ScrollY->maximum() > 0)
    top = view.top() - int(vb::RoundHalfEven(double(ScrollY->value()) / ScrollY->maximum() *
                                             (Picture1->height() - view.height())));
  else if (!ScrollY->isEnabled())
    top = view.top();
  Picture1->move(left, top);
}

void SzablonEdit::Layout() {
  const int w = width();
  const int h = height();
  // Below the minimum size the differences computed here could turn negative, so the last good
  // arrangement stays.
  if (isMinimized() || w < 474 || h < 402) return;
  const int bar = 17;
  const int statusHeight = 20;
  // At the starting size of 931 x 523 the view gets 931-14-7-17-201-8 = 684 by 523-7-7-17-20-6 =
  // 466 pixels, and the right-hand column starts at 690+17+8 = 715.
  const int viewWidth = w - 14 - kViewLeft - bar - kColumnWidth - 8;
  const int viewHeight = h - 7 - kViewTop - bar - statusHeight - 6;
  Picture2->setGeometry(kViewLeft, kViewTop, viewWidth, viewHeight);
  ScrollY->setGeometry(kViewLeft + viewWidth - 1, kViewTop, bar, viewHeight);
  ScrollX->setGeometry(kViewLeft, kViewTop + viewHeight - 1, viewWidth, bar);
  const int column = ScrollY->x() + bar + 8;
  FramePlik->setGeometry(column, 2, kColumnWidth, kPlikHeight);
  BlueCommand2->setGeometry(column, FramePlik->y() + kPlikHeight + 8, kColumnWidth, 23);
  const int propsTop = BlueCommand2->y() + 23 + 8;
  // The property frame takes the height left over, so that the last frame ends level with the
  // horizontal bar: at height 523 it gets 472+17-170-81-8 = 230, and the frame below spans 408 to
  // 489.
  const int propsHeight = ScrollX->y() + bar - propsTop - kInneHeight - 8;
  FrameProps->setGeometry(column, propsTop, kColumnWidth, std::max(propsHeight, 40));
  FrameInne->setGeometry(column, FrameProps->y() + FrameProps->height() + 8, kColumnWidth, kInneHeight);
  status->setGeometry(0, h - statusHeight, w, statusHeight);
  UpdateScrollBars();
  ScrollChanged();
}

void SzablonEdit::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void SzablonEdit::keyPressEvent(QKeyEvent* event) {
  // Esc closes through the question, as the close button does; Enter
  // belongs to the boxes.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void SzablonEdit::closeEvent(QCloseEvent* event) {
  bool ask = true;
  RunGuarded([&] { ask = AskToSave(); });
  if (!ask) {
    event->ignore();
    return;
  }
  // Only after the question, because a save started from there still reads the table settings.
  UnloadTable();
  // Opened over another window, the editor leaves the database open for the rest of the program.
  if (standalone_) CloseDatabase();
  QDialog::closeEvent(event);
}

void ShowTemplateEditor(QWidget* owner) {
  SzablonEdit editor(false, owner);
  // The constructor has already loaded the template and shown its message, so a failed editor is
  // dropped here without ever appearing.
  if (editor.CloseRequested) return;
  editor.setWindowState(editor.windowState() | Qt::WindowMaximized);
  ShowModal(editor);
}

void ShowStandaloneTemplateEditor() {
  // Allocated on the heap because the function returns while the window is open; WA_DeleteOnClose
  // makes the window free itself when it closes.
  auto* editor = new SzablonEdit(true);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->showMaximized();
}
