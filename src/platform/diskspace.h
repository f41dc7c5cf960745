#pragma once
// The words for a write that failed for lack of space, the same whether the
// database or a file of the program's own ran out of it.
#include <QString>

namespace platform {

inline const QString kBrakMiejscaNaDysku =
    QStringLiteral("Brak wolnego miejsca na dysku. Zwolnij miejsce i spróbuj ponownie.");

// The reason of a failed file operation as the user reads it: a full disk
// (or quota) in the words above, any other reason as the system gave it.
QString FileErrorReason(const QString& systemText);
QString FileErrorReason(int errorNumber);

}  // namespace platform
