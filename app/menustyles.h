#pragma once

// The looks of the left menu's entry frames.

namespace MenuStyles {

// The entry whose page is open.
inline constexpr char kChosen[] = "color: rgb(255, 255, 255);border:0px;background-color: #313a49;";
// Every other entry.
inline constexpr char kPlain[] = "color: rgb(255, 255, 255);border:0px;";

} // namespace MenuStyles
