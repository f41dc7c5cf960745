// The one wiring point: InstallModules sets every hook between the
// subsystems whose owner is built (the others are listed with the owner
// still to come), commands are registered only under names the main window
// knows, and the commands still without a handler are listed.
#include <gtest/gtest-spi.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>
#include <functional>
#include <iostream>
#include <vector>

#include "app/modules.h"
#include "controls/selectperiod.h"
#include "controls/selectprzedzial.h"
#include "database/login.h"
#include "database/upgrade.h"
#include "documents/kasa_install.h"
#include "documents/kasa_page.h"
#include "documents/magazyn_newdoc.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_section.h"
#include "mainwindow/panel_fixture.h"
#include "platform/db_columnkinds.h"
#include "registers/import.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_install.h"
#include "registers/kontrahenci_page.h"
#include "registers/kontrahenci_section.h"
#include "registers/poczta.h"
#include "registers/poczta_section.h"
#include "registers/terminarz_page.h"
#include "reports/templateeditor/szablonedit.h"
#include "shared/listview.h"

using panelfixture::PanelTest;

namespace {

// ---- The hooks of the program and who sets them ----------------------------
//
// A hook lets a lower folder call a higher one; InstallModules() sets every
// hook whose owner is built. `owner` names the subsystem that will set a hook
// whose owner is not built yet: the list shrinks as owners land, and an owner
// that lands must set its hook and take it off the list.
struct Hook {
  const char* name;
  std::function<bool()> isSet;
  std::function<void()> clear;
  const char* owner;  // nullptr: set by InstallModules() now
};

#define WIRED(hook)                                                   \
  Hook {                                                              \
#hook, [] { return bool(hook); }, [] { hook = nullptr; }, nullptr \
  }
#define NOT_BUILT(hook, owner)                                      \
  Hook {                                                            \
#hook, [] { return bool(hook); }, [] { hook = nullptr; }, owner \
  }

const char* const kDebtors = "debtors (page, detail, payment demands and interest notes)";

const std::vector<Hook>& Hooks() {
  static const std::vector<Hook> hooks = {
      // The login and the main window hand over to each other.
      WIRED(OpenMainWindow),
      WIRED(ShowLoginAfterPanel),
      // Period and date-range dialogs of shared/ pick contractors through the
      // contractors' picker.
      WIRED(KontrahenciMiniHook),
      // The main window's fixed points, set by the pages.
      WIRED(PageHooks.Faktury_NewFromId),
      WIRED(PageHooks.Magazyn_NewFromId),
      WIRED(PageHooks.ShowKursy),
      WIRED(PageHooks.LoadKursy),
      WIRED(PageHooks.KursyCount),
      WIRED(PageHooks.ShowImport),
      WIRED(PageHooks.ShowEksport),
      // The online shop's windows.
      WIRED(PageHooks.MobileCommand),
      WIRED(PageHooks.ShowOpcje),
      WIRED(TemplateSampleGeometry),
      WIRED(OpenSettingsDialog),
      // The upgrade sums invoices through the invoice module.
      WIRED(UpgradeHooks.MakeSumQuery),
      WIRED(OpenFirstSettings),
      WIRED(TowarHistoriaPrintHook),
      // The layer's write check reads the declared counters.
      WIRED(db::CounterColumnHook),
      // ... and every read and write of a declared number column its declaration.
      WIRED(db::DeclaredNumberHook),
  };
  return hooks;
}

#undef WIRED
#undef NOT_BUILT

// Hooks the headers declare that are no wiring between subsystems: probes
// the tests set, links an open window sets for its own lifetime, and the
// payments window's stand-in for the cash document, whose unset default is
// the plain call.
const QMap<QString, QString>& NotWiring() {
  static const QMap<QString, QString> names = {
      {"TableStepProbe", "a probe for tests"},
      {"UpgradeStepProbe", "a probe for tests"},
      {"UpgradeClock", "the tests' clock; unset is today"},
      {"fakturyedit::AfterLineStored", "a probe for tests"},
      {"korekty::AfterLineStored", "a probe for tests"},
      {"opcje::SaveOpcjeStepProbe", "a probe for tests"},
      {"recordmark::UnmarkedSave", "a check for tests: a save of a stored row that passes no mark"},
      {"CreateNewBaseStepProbe", "a probe for tests"},
      {"Faktury_wplaty::OpenKasaDocHook", "a stand-in for tests; unset opens the cash document"},
      {"platform::AfterStagedNamed", "a probe for tests"},
      {"Panel::PageStep", "a probe for tests: the read check names what each page's own steps read"},
  };
  return names;
}

// A std::function the headers declare as a hook: a member of PanelPageHooks
// ("PageHooks.Name") or UpgradeHookSet ("UpgradeHooks.Name"), or one declared extern, static or inline, by
// its namespace and class ("Class::Name"). Instance members of windows and parameters are none.
struct DeclaredHook {
  QString name;
  QString file;
};

QList<DeclaredHook> ScanHooks(const QString& file, const QString& text) {
  static const QRegularExpression scope(
      QStringLiteral(R"(\b(class|struct|namespace)\s+(\w+)(\s+final)?\s*(:[^{]*)?$)"));
  static const QRegularExpression name(QStringLiteral(R"(^\s*(\w+)\s*([;={]))"));
  static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
  static const QRegularExpression specifier(QStringLiteral(R"(\b(extern|static|inline)\b)"));
  static const QLatin1String function("std::function<");
  QList<DeclaredHook> found;
  QStringList scopes;  // "" for a brace that is no named class or namespace
  qsizetype statement = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('/')) {
      i = text.indexOf(QLatin1Char('\n'), i);
      if (i < 0) break;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == QLatin1Char('\\')) ++i;
    } else if (c == QLatin1Char('{')) {
      QString head = text.mid(statement, i - statement);
      head.remove(comment);
      const QRegularExpressionMatch m = scope.match(head.simplified());
      scopes.append(m.hasMatch() ? m.captured(2) : QString());
      statement = i + 1;
    } else if (c == QLatin1Char('}')) {
      if (!scopes.isEmpty()) scopes.removeLast();
      statement = i + 1;
    } else if (c == QLatin1Char(';')) {
      statement = i + 1;
    } else if (QStringView(text).mid(i, function.size()) == function) {
      qsizetype end = i + function.size();
      for (int depth = 1; end < text.size() && depth > 0; ++end) {
        if (text[end] == QLatin1Char('<')) ++depth;
        if (text[end] == QLatin1Char('>')) --depth;
      }
      const QRegularExpressionMatch m = name.match(text.mid(end, 200));
      QString prefix = text.mid(statement, i - statement);
      prefix.remove(comment);
      i = end - 1;
      if (!m.hasMatch() || prefix.contains(QLatin1Char('('))) continue;
      // The members of the sets of hooks, by the one object of each set.
      static const QMap<QString, QString> sets = {{"PanelPageHooks", "PageHooks."},
                                                  {"UpgradeHookSet", "UpgradeHooks."}};
      const QString set = scopes.isEmpty() ? QString() : sets.value(scopes.last());
      const bool declared = prefix.contains(specifier);
      if (!set.isEmpty()) {
        found.append({set + m.captured(1), file});
      } else if (declared) {
        QStringList qualified;
        for (const QString& s : scopes)
          if (!s.isEmpty()) qualified << s;
        qualified << m.captured(1);
        found.append({qualified.join(QStringLiteral("::")), file});
      }
    }
  }
  return found;
}

QList<DeclaredHook> DeclaredHooks() {
  QList<DeclaredHook> all;
  const QString root = QStringLiteral(KOLVANE_SOURCE_DIR);
  QDirIterator it(root, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    all += ScanHooks(QDir(root).relativeFilePath(path), QString::fromUtf8(file.readAll()));
  }
  return all;
}

// The scan itself finds what it must: a page hook, an extern, a static
// member by its class, an inline by its namespace, and leaves the rest.
TEST(PanelWiring, TheHookScanFindsDeclarationsOnly) {
  const QString header = QStringLiteral(R"(
struct PanelPageHooks {
  // std::function<void()> InAComment;
  std::function<void(Panel&, const QList<qint64>&)> Lista;
  QHash<QString, std::function<void(Panel&)>> Commands;
};
extern std::function<void()> Globalny;
namespace ns {
inline std::function<void(int)> Probka;
}
class Okno : public QDialog, public Cel {
 public:
  static inline std::function<void(const QString& a,
                                   int b)>
      Statyczny;
  std::function<void(clsTowarPole&)> NaOkno;
  void Zrob(const std::function<bool()>& ask = {});
  static void Inny(std::function<void()> a, std::function<void()> b = {});
  const char* Tekst = "{ std::function<void()> WTekscie; ";
};
void OnFocus(QWidget* widget, std::function<void()> in, std::function<void()> out = {});
)");
  QStringList names;
  for (const DeclaredHook& h : ScanHooks(QStringLiteral("x.h"), header)) names << h.name;
  EXPECT_EQ(names, QStringList({"PageHooks.Lista", "Globalny", "ns::Probka", "Okno::Statyczny"}));
}

// Every hook a header declares is on one of the lists above, so a new hook
// cannot escape the wiring check.
TEST(PanelWiring, EveryDeclaredHookIsListed) {
  QSet<QString> listed;
  for (const Hook& h : Hooks()) listed.insert(QString::fromLatin1(h.name));
  const QList<DeclaredHook> declared = DeclaredHooks();
  ASSERT_GT(declared.size(), 20) << "the headers were not found under " << KOLVANE_SOURCE_DIR;
  QSet<QString> seen;
  for (const DeclaredHook& h : declared) {
    seen.insert(h.name);
    EXPECT_TRUE(listed.contains(h.name) || NotWiring().contains(h.name))
        << h.name.toStdString() << " (" << h.file.toStdString()
        << ") is on no list of this test: say who sets it";
  }
  for (const QString& name : listed)
    EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " is declared nowhere";
  for (auto it = NotWiring().cbegin(); it != NotWiring().cend(); ++it)
    EXPECT_TRUE(seen.contains(it.key()))
        << it.key().toStdString() << " is declared nowhere: take it off the list";
}

TEST(PanelWiring, RegisterCommandTakesOnlyNamesTheMainWindowKnows) {
  PageHooks = PanelPageHooks{};
  int runs = 0;
  EXPECT_TRUE(RegisterCommand(QStringLiteral("KontrahenciMnuNew"), [&](Panel&) { ++runs; }));
  EXPECT_TRUE(PageHooks.Commands.contains(QStringLiteral("KontrahenciMnuNew")));
  // A refusal fails the running test (the test main watches the wiring's
  // warnings), so a misspelt name in an Install<Name>() cannot pass.
  bool refused = true;
  EXPECT_NONFATAL_FAILURE(
      refused = !RegisterCommand(QStringLiteral("KontrahenciMnuNowy"), [&](Panel&) { ++runs; }),
      "the main window has no command KontrahenciMnuNowy");
  EXPECT_TRUE(refused);
  refused = true;
  EXPECT_NONFATAL_FAILURE(refused = !RegisterCommand(QString(), [&](Panel&) { ++runs; }),
                          "the main window has no command");
  EXPECT_TRUE(refused);
  EXPECT_FALSE(PageHooks.Commands.contains(QStringLiteral("KontrahenciMnuNowy")));
  EXPECT_FALSE(PageHooks.Commands.contains(QString()));
  EXPECT_EQ(runs, 0);
  PageHooks = PanelPageHooks{};
}

// On the loaded main window, InstallModules() sets every hook whose owner is
// built; a hook whose owner is still to come stays unset, and one that is
// set while on that list must leave it.
TEST_F(PanelTest, InstallModulesSetsEveryHookWhoseOwnerIsBuilt) {
  Open();
  for (const Hook& h : Hooks()) h.clear();
  PageHooks = PanelPageHooks{};
  InstallModules();
  QMap<QString, QStringList> waiting;
  for (const Hook& h : Hooks()) {
    if (!h.owner) {
      EXPECT_TRUE(h.isSet()) << h.name << " stays unset after InstallModules()";
    } else {
      EXPECT_FALSE(h.isSet()) << h.name << " is set now: take it off the list of " << h.owner;
      waiting[QString::fromUtf8(h.owner)] << QString::fromLatin1(h.name);
    }
  }
  QStringList lines;
  for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
    lines << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
  std::cout << "Hooks waiting for their owner:\n  " << lines.join(QStringLiteral("\n  ")).toStdString()
            << std::endl;
  for (const Hook& h : Hooks()) h.clear();
  PageHooks = PanelPageHooks{};
}

// Every menu entry of the main window that runs a command is a known
// command, and every known command has a handler once the modules are
// installed: a menu entry or toolbar key that does nothing fails here.
TEST_F(PanelTest, MenuEntriesAndToolbarCommandsWithoutAHandler) {
  Panel& p = Open();
  for (const QString& name : p.CommandEntries()) EXPECT_TRUE(IsPanelCommand(name)) << name.toStdString();

  PageHooks = PanelPageHooks{};
  InstallModules();
  QStringList unhandled;
  for (const QString& name : PanelCommandNames())
    if (!PageHooks.Commands.value(name)) unhandled << name;
  EXPECT_TRUE(unhandled.isEmpty()) << "Commands without a handler (" << unhandled.size() << " of "
                                   << PanelCommandNames().size()
                                   << "): " << unhandled.join(QStringLiteral(", ")).toStdString();
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

// The lists of the main window show their columns from the start: the
// bound sets and the labels list its fixed column; the rows' icons come from
// ImageList1.
TEST_F(PanelTest, EveryListShowsItsColumnsAfterLoad) {
  InstallKontrahenci();
  InstallKasa();
  InstallPoczta();
  // The scheduler's planner and its pictures are its page's.
  InstallTerminarz();
  InstallFakturyPage();
  Panel& p = Open();
  ListView* contractors = ContractorsPage::Of(p)->Kontrahenci_Lista;
  const PostPage* post = PostPage::Of(p);
  ASSERT_TRUE(post);
  for (ListView* list : {InvoicesPage::Of(p)->Faktury_Lista, post->ListyList, contractors,
                         KasaPage::Of(p)->KasaList, post->EtykietyListItems})
    EXPECT_GT(list->ColumnCount(), 0) << list->objectName().toStdString();
  EXPECT_EQ(post->EtykietyListItems->Column(1).Text, QStringLiteral("Nazwa"));

  for (const char* key : {"dir", "dir_open", "paper", "red", "ok", "desc", "mobile", "person"})
    EXPECT_FALSE(p.ImageList1.Picture(QString::fromLatin1(key)).isNull()) << key;
  EXPECT_EQ(p.ImageList1.Keys().indexOf(QStringLiteral("dir")), 0);
  EXPECT_EQ(p.ImageList1.Keys().indexOf(QStringLiteral("dir_open")), 1);
  EXPECT_FALSE(p.ImageList1.Picture(10).isNull());
  EXPECT_EQ(TerminarzPage::Of(p)->ilTerminarz.Count(), 10);
  EXPECT_FALSE(TerminarzPage::Of(p)->ilTerminarz.Picture(QStringLiteral("Konieczność")).isNull());
  EXPECT_EQ(p.ImageList4.Count(), 12);
  EXPECT_EQ(contractors->SmallIcons(), contractors->BigRow() ? &p.ilBigger : &p.ImageList1);
}

}  // namespace
