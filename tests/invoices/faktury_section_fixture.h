#pragma once
// The invoice page of a main window in the tests: installed before the
// window is made, found on it after.
#include <QEvent>
#include <QObject>
#include <QWidget>

#include "invoices/faktury_section.h"
#include "mainwindow/panel.h"

namespace fakturysection {

// The invoice page of a window that has it installed.
inline InvoicesPage& Of(const Panel& panel) { return *InvoicesPage::Of(panel); }

// Counts the loads of the page's shown list: a load hides the list itself
// while it fills it (a write of single rows does not; a hidden page hides
// the list with it, which leaves the list's own flag alone).
class ListLoads : public QObject {
 public:
  explicit ListLoads(QWidget* list) : list_(list) { list->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_ && event->type() == QEvent::Hide && list_->isHidden()) ++count;
    return false;
  }

 private:
  QWidget* list_;
};

}  // namespace fakturysection
