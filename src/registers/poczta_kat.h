#pragma once
// "Poczta - rodzaje przesyłek": the postal rate table. The kinds by name,
// each with its weight bands, are edited in memory and in the tree that
// mirrors them; "Zapisz" rewrites both tables in one transaction, "Zamknij"
// writes nothing.
#include <QDialog>
#include <QList>
#include <array>

#include "registers/poczta_data.h"

class BlueCommand;
class Kat;
class PocztaLiczba;
class QGroupBox;
class QLineEdit;
class QToolBar;
class QTreeWidgetItem;

class ListyKat : public QDialog {
  Q_OBJECT
 public:
  explicit ListyKat(QWidget* parent = nullptr);

  // The kinds and bands as edited; their ids are the window's own numbers.
  const QList<poczta::RodzajPrzesylki>& Rodzaje() const { return rodzaje_; }

  void Kat_NodeClick(QTreeWidgetItem* node);
  void Kat_AddClick(const QString& key);
  void Kat_DeleteClick(const QString& key);
  void PASave_Click();
  void ITSave_Click();
  void ButtonSave_Click();

  Kat* KatTree = nullptr;
  QGroupBox* FrameKategorie = nullptr;
  QGroupBox* FrameRodzaj = nullptr;
  QGroupBox* FrameWaga = nullptr;
  BlueCommand* BlueCommand1 = nullptr;  // "Dodaj rodzaj przesyłki"
  std::array<QLineEdit*, 2> poletxt{};  // "Nazwa:", "Symbol:"
  PocztaLiczba* poleOplata = nullptr;
  PocztaLiczba* polePotw = nullptr;
  QToolBar* PASave = nullptr;
  PocztaLiczba* poleWaga = nullptr;
  PocztaLiczba* poleEkono = nullptr;
  PocztaLiczba* polePrior = nullptr;
  PocztaLiczba* poleSzczeg = nullptr;
  QToolBar* ITSave = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void ShowFrame(const QString& key);
  poczta::RodzajPrzesylki* Parcel(qint64 id);
  poczta::Pasmo* Item(qint64 id, poczta::RodzajPrzesylki** owner = nullptr);

  QList<poczta::RodzajPrzesylki> rodzaje_;
  qint64 nextKind_ = 1;
  qint64 nextBand_ = 1;
};
