/*
 * Looks up files by name or wild card, runs the save, open and font dialogs, and hands addresses
 * and files to the desktop. A dialog filter is cut into pairs twice: once for the name filters Qt
 * shows, and once to find the extension that the chosen pair adds. ShellOpen acts only on what
 * ShellOpenUrl returns, which sorts the text by its scheme and sends paths to OwnFileUrl. The set
 * behind WrittenFiles links that check to NoteWrittenFile, so a file must be noted before it is
 * opened, in the same run of the program.
 */
#include "shared/files.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <QWidget>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

bool HasWildCards(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Names of the plain, not hidden files matching a folder followed by a name
// with wild cards; name filters of QDir compare without regard to case.
QStringList MatchingFileNames(const QString& pattern) {
  const QFileInfo info(pattern);
  const QString name = info.fileName();
  if (name.isEmpty()) return {};
  return QDir(info.path()).entryList(QStringList{name}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString JoinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

QStringList FilterPieces(const QString& filter) {
  // Both separators become NUL before the cut, and the empty pieces that closing separators leave
  // are dropped: "XML (*.xml)|*.xml|" gives two pieces, the description at 0 and its pattern at 1.
  QString text = filter;
  text.replace(QLatin1Char('|'), QChar(0));
  QStringList pieces = text.split(QChar(0));
  while (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  return pieces;
}

// Qt reads the patterns of a name filter from its last parentheses.
QStringList QtNameFilters(const QString& filter) {
  const QStringList pieces = FilterPieces(filter);
  QStringList result;
  // A last description without a pattern is left out. One string is added for each pair, in the
  // filter's order; SaveFileDialog needs this to turn an index in this list back into a pair's
  // position.
  for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
    QString patterns = pieces[i + 1];
    // Qt parts the patterns by blanks, so "*.jpg;*.png" becomes "*.jpg *.png". The test below
    // compares with this form, so that a description already ending in its patterns does not show
    // them twice.
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString description = pieces[i];
    if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
      result.append(description);
    else
      result.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return result;
}

QString CanonicalFolder(const QString& folder) {
  // Qt gives an empty canonical path for a folder that does not exist, and the result is then
  // empty too. The closing slash keeps a later prefix test to whole folder names: "/home/a/" does
  // not begin "/home/ab/x.pdf", while "/home/a" would.
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

// The files the program has written for the user to open, as they resolve.
QSet<QString>& WrittenFiles() {
  // One set for the whole run; entries are added and none is taken out.
  static QSet<QString> files;
  return files;
}

// The folders a file to open may lie in: the user's own settings folder
// and the documents folder.
QStringList OwnFolders() {
  QStringList folders;
  for (const QString& folder : {platform::SettingsFolder(), platform::DocumentsFolder()}) {
    const QString canonical = CanonicalFolder(folder);
    if (!canonical.isEmpty()) folders.append(canonical);
  }
  return folders;
}

// The one folder the program opens for the user: the e-mail templates'
// Korespondencja/ of the documents folder, which the program makes itself.
bool IsTemplateFolder(const QFileInfo& info) {
  if (!info.isDir()) return false;
  const QString canonical = CanonicalFolder(info.absoluteFilePath());
  return !canonical.isEmpty() &&
         canonical == CanonicalFolder(platform::DocumentsFolder() + QStringLiteral("Korespondencja"));
}

std::optional<QUrl> OwnFileUrl(const QString& path) {
  const QFileInfo info(path);
  // A relative path would depend on the current folder of the moment, so it is refused.
  if (!info.isAbsolute()) return std::nullopt;
  if (IsTemplateFolder(info)) return QUrl::fromLocalFile(CanonicalFolder(info.absoluteFilePath()));
  if (!info.isFile()) return std::nullopt;
  // Symbolic links and ".." are resolved before the file is looked up.
  const QString canonical = info.canonicalFilePath();
  // The lookup uses the resolved path because NoteWrittenFile stores that form. A noted file must
  // still pass the folder test below.
  if (canonical.isEmpty() || !WrittenFiles().contains(canonical)) return std::nullopt;
  for (const QString& folder : OwnFolders()) {
    if (canonical.startsWith(folder)) return QUrl::fromLocalFile(canonical);
  }
  return std::nullopt;
}

// A mail address keeps only the recipient and the keys that fill a new
// message's fields: a key such as "attach" would let an address pick a
// file for the mail program to send.
QUrl MailUrl(const QUrl& url) {
  static const QStringList kKept = {QStringLiteral("subject"), QStringLiteral("body"), QStringLiteral("cc"),
                                    QStringLiteral("bcc")};
  // The query is built anew from the kept keys rather than by removing others, so an unknown key
  // is dropped by default. Keys are compared in lower case but go out as they were spelled.
  QUrlQuery kept;
  const QUrlQuery query(url);
  for (const auto& item : query.queryItems())
    if (kKept.contains(item.first.toLower())) kept.addQueryItem(item.first, item.second);
  QUrl out(url);
  // A null query also removes the "?", so an address left without keys ends after its recipient.
  if (kept.isEmpty())
    out.setQuery(QString());
  else
    out.setQuery(kept);
  out.setFragment(QString());
  return out;
}

}  // namespace

int FileExists(const QString& path) {
  if (path.isEmpty()) return 0;
  const QFileInfo info(path);
  // Only the name decides which way is taken; a "*" in the folder part does not make the path a
  // pattern.
  if (HasWildCards(info.fileName())) return MatchingFileNames(path).isEmpty() ? 0 : 1;
  return info.isFile() && !info.isHidden() ? 1 : 0;
}

QStringList ListFiles(const QString& folder, const QString& ending) {
  QStringList result;
  const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    if (ending.isEmpty() || name.endsWith(ending, Qt::CaseInsensitive)) result.append(JoinPath(folder, name));
  }
  return result;
}

void FillFileList(QListWidget* list, const QString& pattern) {
  if (!list) return;
  list->clear();
  list->addItems(MatchingFileNames(pattern));
}

void FillFileList(QComboBox* list, const QString& pattern) {
  if (!list) return;
  list->clear();
  list->addItems(MatchingFileNames(pattern));
}

QString DatabaseFileFilter() {
  return QStringLiteral("Kolvane DataBase File (*.zvd)") + QChar(0) + QStringLiteral("*.zvd") + QChar(0);
}

QString AppendFilterExtension(const QString& path, const QString& filter, int filterPosition) {
  if (path.isEmpty()) return path;
  const QStringList pieces = FilterPieces(filter);
  // Pair n has its pattern at index 2n - 1: pair 1 at 1, pair 2 at 3. A position below 1 or past
  // the last pair leaves the path as it is.
  const qsizetype at = 2 * qsizetype(filterPosition) - 1;
  if (filterPosition < 1 || at >= pieces.size()) return path;
  // Dropping the first character takes off the star: "*.xml" gives ".xml". From "*.*" comes ".*"
  // and from "*.jpg;*.png" comes ".jpg;*.png"; both still hold a wild card, so nothing is added
  // for them.
  const QString extension = pieces[at].mid(1);
  if (extension.isEmpty() || HasWildCards(extension)) return path;
  if (path.right(extension.size()) == extension) return path;
  return path + extension;
}

QString OpenDialogResult(const QString& path) {
  const QString chosen = path.trimmed();
  if (chosen.isEmpty()) return QString();
  return chosen + QLatin1Char('>') + QFileInfo(chosen).fileName();
}

QString ExportDatabasePath(const QString& path) {
  const QString chosen = path.trimmed();
  if (chosen.isEmpty()) return QString();
  if (chosen.right(4) == QLatin1String(".zvd")) return chosen;
  return chosen + QStringLiteral(".zvd");
}

QString SaveFileDialog(QWidget* owner, const QString& filter, const QString& title,
                       const QString& initialFolder, const QString& defaultFileName, bool confirmOverwrite) {
  const QStringList nameFilters = QtNameFilters(filter);
  QString start = initialFolder;
  if (!defaultFileName.isEmpty())
    start = start.isEmpty() ? defaultFileName : start + QLatin1Char('/') + defaultFileName;
  QString chosenFilter;
  const QString path = AskSaveFileName(owner, title, start, nameFilters.join(QStringLiteral(";;")),
                                       confirmOverwrite, &chosenFilter)
                           .trimmed();
  if (path.isEmpty()) return QString();
  // When the dialog reports a filter that is not in the list, indexOf gives -1 and the position
  // becomes 0, for which AppendFilterExtension adds nothing.
  const int position = int(nameFilters.indexOf(chosenFilter)) + 1;
  return AppendFilterExtension(path, filter, position);
}

QString OpenFileDialog(QWidget* owner, const QString& filter, const QString& title) {
  return OpenDialogResult(
      AskOpenFileName(owner, title, QString(), QtNameFilters(filter).join(QStringLiteral(";;"))));
}

QString SelectExportDatabase(QWidget* owner) {
  const QString path = SaveFileDialog(owner, DatabaseFileFilter(), QStringLiteral("Eksportuj bazę danych"),
                                      QString(), QString());
  // SaveFileDialog may return a path without an ending when the chosen filter was not found; this
  // step adds ".zvd" then and changes nothing when it is already there.
  return ExportDatabasePath(path);
}

QString OpenDatabaseDialog(QWidget* owner) {
  return OpenFileDialog(owner, DatabaseFileFilter(), QStringLiteral("Otwórz..."));
}

std::optional<QUrl> ShellOpenUrl(const QString& target) {
  QString text = target.trimmed();
  if (text.isEmpty()) return std::nullopt;
  // A web address typed without its scheme, as contractors' records hold it.
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) text.prepend(QStringLiteral("http://"));

  // At least two characters must stand before the colon, so a drive path such as "C:/a.pdf" is
  // taken as a path and not as an address with the scheme "C".
  static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
  const QRegularExpressionMatch scheme = schemePattern.match(text);
  if (!scheme.hasMatch()) return OwnFileUrl(text);

  const QString name = scheme.captured(1).toLower();
  if (name == QLatin1String("file")) {
    const QUrl url(text);
    // A file address has to pass the same checks as a bare path, so writing "file:" before a path
    // opens nothing more.
    return url.isLocalFile() ? OwnFileUrl(url.toLocalFile()) : std::nullopt;
  }
  // Tolerant parsing percent-encodes what an address may not hold as it
  // stands (blanks, Polish letters, quotes).
  const QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid()) return std::nullopt;
  if (name == QLatin1String("http") || name == QLatin1String("https")) {
    if (url.host().isEmpty()) return std::nullopt;
    return url;
  }
  if (name == QLatin1String("mailto")) {
    if (url.path().isEmpty()) return std::nullopt;
    return MailUrl(url);
  }
  // Every scheme other than file, http, https and mailto ends here and is refused.
  return std::nullopt;
}

bool ShellOpen(QWidget* owner, const QString& target) {
  Q_UNUSED(owner);
  // Only a text without any character is passed over silently; one made of blanks is trimmed to
  // nothing in ShellOpenUrl and gets the message below.
  if (target.isEmpty()) return false;
  const std::optional<QUrl> url = ShellOpenUrl(target);
  if (!url) {
    vb::MsgBox(QStringLiteral("Nie można otworzyć: ") + target, vb::vbExclamation);
    return false;
  }
  bool opened = false;
  try {
    opened = QDesktopServices::openUrl(*url);
  } catch (...) {
    vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!"), vb::vbCritical);
    return false;
  }
  if (!opened) {
    vb::MsgBox(QStringLiteral("Nie znaleziono programu, który mógłby otworzyć: ") + target,
               vb::vbExclamation);
    return false;
  }
  return true;
}

void NoteWrittenFile(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (!canonical.isEmpty()) WrittenFiles().insert(canonical);
}

QFont ChosenFont(const QFont& chosen) {
  QFont font(chosen.family());
  // The dialog's size goes by tenths of a point.
  font.setPointSizeF(vb::Round(chosen.pointSizeF(), 1));
  // Only the exact weight Bold is kept as bold; a DemiBold or Black choice becomes normal weight.
  font.setBold(chosen.weight() == QFont::Bold);
  font.setItalic(chosen.italic());
  font.setUnderline(chosen.underline());
  font.setStrikeOut(false);
  return font;
}

std::optional<QFont> ChooseFontDialog(const QFont& font, QWidget* owner) {
  QFont initial = font;
  // A font whose size was set in pixels has a point size of -1 and keeps its own size. Otherwise
  // the dialog starts from a whole number of points.
  if (font.pointSizeF() > 0) initial.setPointSize(vb::CInt(font.pointSizeF()));
  initial.setStrikeOut(false);
  QFontDialog dialog(initial, owner);
  if (ShowModal(dialog) != QDialog::Accepted) return std::nullopt;
  return ChosenFont(dialog.selectedFont());
}

bool HimetricToPixels(double height, double width, int& pixelHeight, int& pixelWidth) {
  pixelHeight = 0;
  pixelWidth = 0;
  if (height == 0 && width == 0) return false;
  // An inch is 2540 hundredths of a millimetre and 1440 twips: a height of 2540 at 15 twips per
  // pixel gives 1440 / 15 = 96 pixels. The test avoids a division by zero; that side then stays 0
  // although the result is still true.
  if (ScreenTwipsPerPixelY > 0)
    pixelHeight = int(vb::RoundHalfEven(height / 2540.0 * 1440.0 / ScreenTwipsPerPixelY));
  if (ScreenTwipsPerPixelX > 0)
    pixelWidth = int(vb::RoundHalfEven(width / 2540.0 * 1440.0 / ScreenTwipsPerPixelX));
  return true;
}

int GetWindowSize(const QWidget* window, const QString& letter) {
  if (!window) return 0;
  if (letter.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0) return window->frameGeometry().width();
  if (letter.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0) return window->frameGeometry().height();
  return 0;
}
