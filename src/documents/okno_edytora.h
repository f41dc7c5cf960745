#pragma once
// The window shell the orders page's editors share (the customer order, the
// statement and the service order): a fixed window in Arial 8.25 with the
// tab control SSTab1 over all but the button row, and "Zapisz" (the default
// button) and "Anuluj" at the right of that row. "Zapisz" runs the editor's
// own save, "Anuluj" closes the window unsaved; both run under the guard.
// An editor builds its tabs' contents between ZbudujPowloke and
// ZbudujPrzyciski, so that the tab order runs through the tabs first and
// ends on the buttons.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class BlueCommand;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRect;
class QTabWidget;

class OknoEdytora : public QDialog {
  Q_OBJECT
 public:
  QTabWidget* SSTab1 = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // The editor's save; a committed save closes the window as accepted.
  virtual void ButtonOK_Click() = 0;
  // Closes the window without saving.
  void ButtonClose_Click();

  // The id the last successful save stored (-1 before).
  qint64 SavedId() const { return savedId_; }

 protected:
  explicit OknoEdytora(QWidget* parent);

  // Names and titles the window, fixes its size and makes SSTab1 with one
  // page per caption; the pages in the captions' order.
  QList<QWidget*> ZbudujPowloke(const QString& nazwa, const QString& tytul, int szerokosc, int wysokosc,
                                const QStringList& zakladki);
  // "Zapisz" and "Anuluj", wired to ButtonOK_Click and ButtonClose_Click.
  void ZbudujPrzyciski();

  // The editors' fields: a caption at (x, y + 3), 17 high; a one-line box,
  // 22 high, whose focus the window watches (its eventFilter); a multi-line
  // box, in which Enter is a new line: while it has the focus "Zapisz" is not
  // the default button.
  static QLabel* Etykieta(QWidget* strona, const QString& tekst, int x, int y, int w);
  QLineEdit* PoleTekstu(QWidget* strona, const QString& nazwa, int x, int y, int w, int dlugosc);
  QPlainTextEdit* PoleWielowierszowe(QWidget* strona, const QString& nazwa, const QRect& obszar);

  // The button row, for an editor's own buttons at its left.
  static constexpr int kMargines = 8;
  static constexpr int kWysokoscPrzycisku = 23;
  int GoraPrzyciskow() const;

  qint64 savedId_ = -1;
};
