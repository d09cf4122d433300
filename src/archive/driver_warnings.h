#pragma once

namespace tuvrak {

// For a program's start: keeps the complaint of Qt's PostgreSQL driver about a statement it cannot
// free on a connection the server dropped off standard error. The archive's writer names that
// failure itself ("The archive … is behind: …"); every other message of Qt goes on as before.
void quietenDroppedConnectionWarnings();

}  // namespace tuvrak
