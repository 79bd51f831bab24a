#pragma once

// Control ids of the comparison window (object names), as its tests and kavdoc name them.
namespace kav::gui::app::comparisonIds {

inline constexpr int sourceText = 1401;
inline constexpr int verdictText = 1402;
inline constexpr int refusalText = 1403;
inline constexpr int table = 1404;
inline constexpr int adoptButton = 1405;
inline constexpr int closeButton = 1406;

// The table's columns.
inline constexpr int captionColumn = 0;
inline constexpr int registerColumn = 1;
inline constexpr int formColumn = 2;
inline constexpr int otherColumn = 3;

}  // namespace kav::gui::app::comparisonIds
