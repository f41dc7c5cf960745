// The main window's e-mail to the records of a page's selected rows (the
// contractors page and the orders page call it with their own lists).
#include <QDesktopServices>
#include <QUrl>

#include "mainwindow/panel.h"
#include "shared/files.h"
#include "shared/listview.h"
#include "shared/maillink.h"
#include "shared/state.h"
#include "shared/text.h"

void Panel::SendMailToSelected(const QString& table, ListView* items, bool visible) {
  if (!CurrentDatabase || !items) return;
  QList<qint64> ids;
  for (int i = 1; i <= items->Count(); ++i)
    if (items->Item(i)->Selected()) ids.append(KeyToId(items->Item(i)->Key));
  const QString link = SelectedMailLink(*CurrentDatabase, table, ids, visible);
  // Without any address the bare "mailto:" still opens an empty new
  // message; the general opener refuses a link without a recipient.
  if (link == QLatin1String("mailto:")) {
    QDesktopServices::openUrl(QUrl(link));
    return;
  }
  ShellOpen(this, link);
}
