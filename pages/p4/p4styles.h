#pragma once

// The style sheets the RK44-P4 page gives the fields its checks look at.

namespace P4Styles {

// A field before it is checked.
inline constexpr char kNormalEditStyle[] =
    "QLineEdit\n{\n\tbackground-color:#ffffff;\n\tborder: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\n\n"
    "QLineEdit:hover\n{\n\tborder: 1px solid rgb(58, 65, 70);\n}\nQLineEdit:focus\n{\n\t border: 1px solid rgb(94, "
    "154, 234);\n}";
// A field whose check failed.
inline constexpr char kErrorStyle[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";
// A channel row's field whose check failed, and the row fields before a save.
inline constexpr char kRowErrorStyle[] =
    "background-color: rgb(255, 255, 255);border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";
inline constexpr char kRowEditStyle[] =
    "QLineEdit\n{\n    border: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\nQLineEdit:!enabled {\n\t"
    "background: rgb(240, 240, 240);\n}\nQLineEdit:hover\n{\n        border: 1px solid rgb(58, 65, 70);\n}\n"
    "QLineEdit:focus\n{\n        border: 1px solid rgb(94, 154, 234);\n}";

} // namespace P4Styles
