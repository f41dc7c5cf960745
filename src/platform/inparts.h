#pragma once
// Work over a long list split into parts done side by side, each on a
// thread of its own: a report's rows made from half a million lines on one
// core keep the user waiting for its first page.
#include <QtGlobal>
#include <functional>

// The cores this process may run on: those of its CPU affinity (what
// `taskset` or a scheduler gave it, not the machine's), fewer where its
// control group's CPU quota (cpu.max) allows less time than that; 1 at
// least. Parts past this count only take turns on the same cores.
int UsableCores();

// How many parts InParts splits `count` items into: as many as the process
// may use cores (UsableCores), up to `most`, each of `least` items at
// least; 1 for a short list or one core.
int PartsFor(qsizetype count, qsizetype least, int most);

// Runs work(part, from, to) for the items [from, to) of each part of
// PartsFor(count, least, most), in order of the items, the first part on
// the caller's thread; returns when every part is done. What a part writes
// is its own (the items it is given, its own state chosen by `part`). An
// exception a part throws is thrown again here, after every part ended (the
// first part's, when more than one threw).
void InParts(qsizetype count, qsizetype least, int most,
             const std::function<void(int part, qsizetype from, qsizetype to)>& work);
