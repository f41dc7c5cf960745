/*
 * Connects the warehouse editor's new-from-id routine and the document list commands to PageHooks.
 */
#include "documents/magazyn_install.h"

#include "documents/magazyn_docs.h"
#include "documents/magazyn_newdoc.h"
#include "mainwindow/pagehooks.h"

void InstallMagazyn() {
  PageHooks.Magazyn_NewFromId = [](Panel&, qint64 id) { Magazyn_NewFromId(id); };
  InstallMagazynDocs();
}
