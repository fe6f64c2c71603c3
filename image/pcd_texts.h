// The error codes of the Photo CD reader and the texts of their boxes.
// Kept together so that the reader and its tests agree byte for byte.
#pragma once

enum PcdError { kPcdCantOpen = 100, kPcdNoMemory = 101, kPcdNotPcd = 102, kPcdReadError = 103 };

inline constexpr char kPcdCantOpenFormat[] = "can't open %s\n";
inline constexpr char kPcdNoMemoryText[] = "メモリが確保出来ません!!";
inline constexpr char kPcdNotPcdFormat[] = "%s は、ＰＣＤ画像ファイルではありません!!";
inline constexpr char kPcdReadErrorText[] = "ファイルリードエラー!!";
inline constexpr char kPcdCaption[] = "Error!!";
