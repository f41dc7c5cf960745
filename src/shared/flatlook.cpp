#include "shared/flatlook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

std::vector<std::unique_ptr<cFlatControl>> FlatComboList;

namespace {

const char kFlatBorderProperty[] = "flatBorder";
const char kFlatBorderRule[] = "*[flatBorder=\"true\"] { border: 1px solid palette(dark); }";

// The combo box's own rules: a thin frame that lights up, a flat button.
const char kFlatComboRules[] =
    // The drop-down is a plain list under the box: the menu-like popup some
    // styles use draws its chosen entry with the box's own frame and
    // background rule, so that entry showed as an empty white box.
    "QComboBox { border: 1px solid palette(dark); border-radius: 0px; padding: 1px 18px 1px 3px;"
    " background: palette(base); combobox-popup: 0; }"
    " QComboBox:hover, QComboBox:focus { border-color: palette(highlight); }"
    " QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 15px;"
    " border-left: 1px solid palette(midlight); background: palette(button); }"
    " QComboBox::drop-down:hover { background: #dbe8f6; }"
    " QComboBox::drop-down:on { background: #b5cfee; }"
    " QComboBox::down-arrow { image: url(:/controls/images/combo-arrow.png); }"
    " QComboBox::down-arrow:disabled { image: url(:/controls/images/combo-arrow-disabled.png); }"
    // The drop-down list under a style sheet draws its highlighted entry
    // with the sheet's colours: name them, or it is white on white.
    " QComboBox QAbstractItemView { background: palette(base); color: palette(text);"
    " selection-background-color: palette(highlight); selection-color: palette(highlighted-text); }";

const char kFlatHeaderRules[] =
    "QHeaderView::section { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff,"
    " stop: 1 #f1f2f4); color: palette(button-text); border: none; border-right: 1px solid #dcdfe3;"
    " border-bottom: 1px solid #c5cad1; padding: 2px 4px; }"
    " QHeaderView::section:hover { background: #eaf2fb; }";

void AppendRules(QWidget* widget, const QString& rules) {
  const QString sheet = widget->styleSheet();
  if (sheet.contains(rules)) return;
  widget->setStyleSheet(sheet.isEmpty() ? rules : sheet + "\n" + rules);
}

QHeaderView* HeaderOf(QWidget* widget) {
  if (auto* header = qobject_cast<QHeaderView*>(widget)) return header;
  if (auto* tree = qobject_cast<QTreeView*>(widget)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(widget)) return table->horizontalHeader();
  return nullptr;
}

}  // namespace

// The resources of a static library are linked in only when asked for.
static void InitControlResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(controls);
    return true;
  }();
  Q_UNUSED(done);
}

QString VbTypeName(const QWidget* widget) {
  if (!widget) return QString();
  const QWidget* parent = widget->parentWidget();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    // The editor inside a combo box or a date picker belongs to that control.
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))
      return QString();
    return edit->inputMask().isEmpty() ? QStringLiteral("TextBox") : QStringLiteral("MaskEdBox");
  }
  if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
    return QStringLiteral("TextBox");
  if (qobject_cast<const QDateTimeEdit*>(widget)) return QStringLiteral("DTPicker");
  if (qobject_cast<const QComboBox*>(widget)) return QStringLiteral("ComboBox");
  if (qobject_cast<const QTreeView*>(widget)) return QStringLiteral("ListView");
  if (qobject_cast<const QListView*>(widget)) {
    // The drop-down list of a combo box is no list box of the form.
    for (const QWidget* w = parent; w; w = w->parentWidget())
      if (qobject_cast<const QComboBox*>(w)) return QString();
    return QStringLiteral("ListBox");
  }
  return QString();
}

void SetFlatBorder(QWidget* window) {
  if (!window) return;
  window->setProperty(kFlatBorderProperty, true);
  AppendRules(window, kFlatBorderRule);
}

void SetFlatBorders(QWidget* form, const QString& typeName) {
  if (!form) return;
  for (QWidget* widget : form->findChildren<QWidget*>())
    if (VbTypeName(widget) == typeName) SetFlatBorder(widget);
}

void FlatListHeader(QWidget* /*form*/, QWidget* listView) {
  if (QHeaderView* header = HeaderOf(listView)) header->setSectionsClickable(!header->sectionsClickable());
}

void DrawDblLines(const QList<QWidget*>& DblLine, int index) {
  for (int i = 0; i < DblLine.size(); ++i) {
    if (index >= 0 && i != index) continue;
    QWidget* line = DblLine[i];
    if (!line) continue;
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(
        "border: none; border-top: 1px solid palette(dark); border-bottom: 1px solid #ffffff;"
        " background: transparent;");
  }
}

cFlatControl::~cFlatControl() { Detach(); }

bool cFlatControl::Attach(QComboBox* comboBox) {
  Detach();
  if (!comboBox) return false;
  InitControlResources();
  box_ = comboBox;
  savedStyleSheet_ = comboBox->styleSheet();
  AppendRules(comboBox, kFlatComboRules);
  return true;
}

void cFlatControl::Detach() {
  // Nothing to give back once the application is gone (a decorator left in
  // the program-wide list ends after it).
  if (box_ && QCoreApplication::instance()) box_->setStyleSheet(savedStyleSheet_);
  box_ = nullptr;
}

void FlatCombos(QWidget* form) {
  FlatComboList.clear();
  if (!form) return;
  // The decorators go with the form's boxes, not at the program's exit.
  QObject::connect(form, &QObject::destroyed, [] {
    std::erase_if(FlatComboList, [](const std::unique_ptr<cFlatControl>& decorator) {
      return !decorator || !decorator->Attached();
    });
  });
  for (QComboBox* box : form->findChildren<QComboBox*>()) {
    if (box->metaObject() != &QComboBox::staticMetaObject) continue;
    auto decorator = std::make_unique<cFlatControl>();
    decorator->FlatStyle = 2;
    decorator->Attach(box);
    FlatComboList.push_back(std::move(decorator));
  }
}

cFlatHeader::~cFlatHeader() { Detach(); }

bool cFlatHeader::Attach(QWidget* listView) {
  Detach();
  QHeaderView* header = HeaderOf(listView);
  if (!header) return false;
  header_ = header;
  savedStyleSheet_ = header->styleSheet();
  AppendRules(header, kFlatHeaderRules);
  return true;
}

void cFlatHeader::Detach() {
  if (header_ && QCoreApplication::instance()) header_->setStyleSheet(savedStyleSheet_);
  header_ = nullptr;
}

void cFlatHeader::SetThinBorder(QWidget* listView, bool value) {
  if (value) SetFlatBorder(listView);
}
