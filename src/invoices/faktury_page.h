#pragma once
// The invoice page of the main window: the list by kind, period and
// contractors with its row marks and status, the preview in the side pane,
// the period dialog, the go-to after a search, and the page commands new
// like this, search, delete, print, export, payment demand and interest
// note. The page object is InvoicesPage (faktury_section.h);
// InstallFakturyPage() installs it and registers the commands; the data
// rules are in faktury_page_data.*. A routine handed a main window without
// the invoice page does nothing.
#include <QDate>
#include <QString>
#include <functional>

#include "invoices/faktury_page_data.h"

struct ChangeNotice;
class InvoicesPage;
class ListItem;
class Panel;

// The page's signals (list clicks and keys, the period button and caption)
// connected to its routines; its Build calls it once.
void InstallFakturyPageEvents(Panel& panel, const InvoicesPage& page);

// The list (kind, period, contractors, debtors only), sorted once, first
// row selected, preview, enabling and status; "Faktury_Get Error!" with the
// description when it fails.
void Faktury_Get(Panel& panel);
// A change notice of invoices while the page is shown.
void Faktury_Changed(Panel& panel, const ChangeNotice& notice);
// The paid mark (bold "100%") and the overdue mark (due date in red) of a
// row.
void Faktury_Get_Wplaty(Panel& panel, ListItem* item);
// The same against a given day (a fill asks the clock once for all its rows).
void Faktury_Get_Wplaty(Panel& panel, ListItem* item, const QDate& today);
void Faktury_SetStatus(Panel& panel);
// The kind option's click: reloads while the main window is visible and
// makes that option bold.
void Faktury_SetRodzaj(Panel& panel, int index);
void Faktury_ShowPreview(Panel& panel);
// Moves the period and kind so that the invoice is listed, then selects it.
void Faktury_GoTo(Panel& panel, qint64 id);
// The period dialog of the page; the list is reloaded also after "Anuluj".
void Faktury_Data_Show_Click(Panel& panel);
// The right-button popup: the page menu without "Korekta dokumentu..." and
// with "Nowa faktura na podstawie proformy" while pro-formas are listed.
void Faktury_Popup(Panel& panel);

void FakturyMnuNewLikeThis_Click(Panel& panel);
void FakturyMnuSearch_Click(Panel& panel);
void Faktury_Delete(Panel& panel);
void Faktury_Print(Panel& panel);
void Faktury_ExportXml(Panel& panel);
void Faktury_Wezwanie(Panel& panel);
void Faktury_Nota(Panel& panel);

void InstallFakturyPage();
