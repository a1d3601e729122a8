#pragma once
// The solver's graph dump: the level structure, the tray and a step's weighing as DOT text, for
// a developer to look at one step of the search. Only development builds write files.
#include <functional>
#include <optional>
#include <string>

namespace qb::bot {

class Solver;

/// The node label of a tile text: a whole number m reads as the letter 65 + m ("3" -> "D"),
/// anything else as "#" and the text ("x" -> "#x").
std::string TileLetter(const std::string& text);

/// The DOT document of the solver's field: tiles by colour, green available, white removed, the
/// tray as pentagons; override adds attributes per vertex.
std::string SolverGraphText(const Solver& solver,
                            const std::function<std::optional<std::string>(int)>& override = nullptr);

/// Writes "zrcrobot.<suffix>.dot" into a folder of this process under the temporary folder and
/// returns its path; empty (nothing written) in release builds or when writing fails.
std::string SaveSolverGraph(const std::string& suffix, const std::string& dot);

/// Hands a file to the desktop's opener ("xdg-open") without waiting for it; a desktop without
/// one only gets the path in the log.
void OpenWithDesktop(const std::string& path);

}  // namespace qb::bot
