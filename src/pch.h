#pragma once
// Precompiled header: the Qt headers nearly every source includes.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <sqlite3.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
