#pragma once
// "Narzut": the markup percentage of the good open in the goods editor. OK
// sets the editor's markup and recomputes the two sale prices only.
#include <QDialog>
#include <array>

#include "controls/numberbox.h"

class BlueCommand;
class QLineEdit;
class TowarUslugi;

class TowarUslugi_marza : public QDialog {
  Q_OBJECT

 public:
  explicit TowarUslugi_marza(TowarUslugi* editor);

  std::array<NumberBox*, 1> poleTXT{};
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonOK_Click();
  void ButtonClose_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TowarUslugi* editor_;
};
