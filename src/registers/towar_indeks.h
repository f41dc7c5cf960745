#pragma once
// "Generator indeksu": composes an index for the good open in the goods
// editor from a prefix, the folder id, a supplier's contractor id and the
// good's id, joined by an optional "."; OK puts the preview (with any
// manual edit) into the editor's index box.
#include <QDialog>
#include <QString>
#include <array>

class BlueCommand;
class QCheckBox;
class QLineEdit;
class TowarUslugi;

namespace towar {

// The preview: the prefix as typed, then each checked id followed by the
// separator; the trailing separator is removed when at least one id part
// is checked. An empty checked part still contributes its separator.
QString BudujIndeks(bool przedrostek, const QString& prefix, bool katalog, const QString& kat, bool dostawca,
                    const QString& dostawcaId, bool towarCzesc, const QString& towarId, bool separator);

}  // namespace towar

class TowarUslugi_indeks : public QDialog {
  Q_OBJECT

 public:
  explicit TowarUslugi_indeks(TowarUslugi* editor);

  QString poleId;   // the good's id
  QString poleKat;  // its folder's id

  // Fills the folder and goods boxes and builds the preview (after poleId
  // and poleKat are set).
  void Form_Load();

  // 0 folder id, 1 supplier name, 2 supplier id, 3 goods id, 4 prefix.
  std::array<QLineEdit*, 5> poleTxt{};
  // 0 "Przedrostek:", 1 "Katalog (ID):", 2 "Dostawca (nazwa, ID):",
  // 3 "Towar (ID):", 4 "Separator".
  std::array<QCheckBox*, 5> Check{};
  QLineEdit* Text1 = nullptr;  // the preview
  BlueCommand* ButtonSelect = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void Odswiez();
  void ButtonSelect_Click();
  void ButtonOK_Click();

 private:
  TowarUslugi* editor_;
};
