#pragma once
// The web page window "Strona": a toolbar whose first button closes the
// window, and below it a rich-text browser showing one page. Nothing runs
// scripts; the page's context menu, dragging and text selection are
// switched off. A link navigates within the window when it is http or
// https, and does nothing otherwise. Nothing in the program opens it yet.
#include <QDialog>
#include <QString>
#include <QUrl>

class QAction;
class QTextBrowser;
class QToolBar;

class SiteShow : public QDialog {
  Q_OBJECT
 public:
  explicit SiteShow(QWidget* parent = nullptr);

  // Shows a local HTML file, or an http or https page fetched by the feed
  // loader. False, and the window unchanged, when it cannot be read.
  bool Navigate(const QString& address);

  QToolBar* Toolbar_main = nullptr;
  QAction* ButtonCloseWindow = nullptr;
  QTextBrowser* Site = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LinkClicked(const QUrl& link);
  QUrl current_;
};
