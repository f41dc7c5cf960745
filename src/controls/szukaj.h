#pragma once
// The search dialog: finds the records of one table in which some column
// holds a phrase (case-blind), and hands back the chosen record's id.
#include <QDialog>
#include <QString>
#include <QVector>
#include <memory>

class BlueCommand;
class ListView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QFrame;

class clsSzukaj {
 public:
  QString TableName;
  QString ResultShow;
  QString Kategoria;
  QString Id;
  void Show();
};

struct SzukajHit {
  qint64 id = 0;
  QString shown;
};

// The search itself: every record of the table in its order, listed once
// at its first column whose text (upper-cased) equals, or with anyPart
// contains, the upper-cased phrase. Null values never match.
QVector<SzukajHit> SzukajFind(const QString& table, const QString& resultShow, const QString& phrase,
                              bool anyPart);

class Szukaj : public QDialog {
  Q_OBJECT
 public:
  explicit Szukaj(QWidget* parent = nullptr);
  ~Szukaj() override;

  QString TableName;
  QString ResultShow;
  clsSzukaj* MyClass = nullptr;

  // Counts the table's records and shrinks the window to its short form.
  void Form_Load();
  void ButtonOK_Click();
  void ButtonClose_Click();
  void ButtonSelect_Click();

  QLabel* lbl_kategoria;
  QLabel* lbl_ilosc;
  QLabel* llb_wynik;
  QLineEdit* poleFraza;
  QCheckBox* Check1;
  BlueCommand* ButtonOK;
  BlueCommand* ButtonClose;
  BlueCommand* ButtonSelect;
  ListView* Lista;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitTo(QWidget* bottom);
  QWidget* resultPart_;
};

// Opens the dialog for the table; the chosen id, or "" when none.
QString SzukajShow(const QString& tableName, const QString& resultShow, const QString& kategoria);
