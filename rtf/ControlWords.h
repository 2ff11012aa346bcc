#pragma once
// The one table of control words the reader understands. Adding a control word is one line in
// ControlWords.cpp: its name, kind, default parameter, the operation it performs and, for
// symbols, the UTF-8 text it stands for.
#include <cstdint>
#include <string_view>
#include <utility>

namespace vellumor::rtf {

enum class WordKind : std::uint8_t {
    Flag,         // no parameter, or the parameter is ignored (\pard, \par)
    Toggle,       // on by default, off with parameter 0 (\b, \b0)
    Value,        // takes the parameter, the default when absent (\fs24)
    Destination,  // starts a destination: the group's text goes somewhere else, or nowhere
    Symbol,       // stands for text (\emdash, \tab)
};

// What a control word does. Flags, toggles and values share the operation list.
// Grouped by topic, several names a line, so the list reads as a table.
// clang-format off
enum class Op : std::uint16_t {
    None,
    // symbols and breaks
    Text, Par, Line, Page, Sect, Tab, Cell, Row, NestCell, NestRow, Column, Chftn, Chpgn,
    // destinations
    SkipDest, FontTable, ColorTable, StyleSheet, ListTable, List, ListLevel, LevelText,
    LevelNumbers, ListOverrideTable, ListOverride, Info, InfoTitle, InfoSubject, InfoAuthor,
    InfoCompany, Field, FieldInst, FieldResult, Pict, Footnote, Header, HeaderLeft, HeaderRight,
    HeaderFirst, Footer, FooterLeft, FooterRight, FooterFirst, ListText, PnText, Pn, PnTextBefore,
    PnTextAfter, Upr, Ud, Shape, ShapeInst, ShapeProp, ShapeName, ShapeValue, ShapeText,
    ShapeResult, ShpPict, NonShpPict, Transparent, NestTableProps, NoNestTables, ShapeGroup,
    // shape placement
    ShpLeft, ShpTop, ShpRight, ShpBottom, ShpBxPage, ShpBxMargin, ShpBxColumn, ShpByPage,
    ShpByMargin, ShpByPara, ShpWr, ShpWrk, ShpFBlwTxt, ShpZ,
    // document
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, DefTab, FacingP, PaperW, PaperH, MargL, MargR, MargT,
    MargB, Gutter, Landscape, MargMirror, GutterPrl, RtlGutter, RtlDoc, LtrDoc, FtnAlt, Uc, U, Star,
    // section
    Sectd, RtlSect, LtrSect, SbkNone, SbkCol, SbkPage, SbkEven, SbkOdd, PgWsxn, PgHsxn, MargLsxn, MargRsxn, MargTsxn,
    MargBsxn, GutterSxn, HeaderY, FooterY, LndscpSxn, TitlePg, PgnStarts, PgnRestart, PgnCont,
    Cols, ColsX, LineBetCol, VertAlT, VertAlC, VertAlJ, VertAlB, PgBrdrT, PgBrdrL, PgBrdrB, PgBrdrR, PgBrdrOpt,
    PgBrdrHead, PgBrdrFoot, PgBrdrSnap, ColNo, ColW, ColSr,
    // character
    Plain, Bold, Italic, Strike, StrikeD, Caps, SCaps, Hidden, Outline, Shadow, Ul, UlD, UlDb,
    UlTh, UlW, UlWave, UlDash, UlDashD, UlDashDd, UlNone, Font, FontSize, ColorFg, Highlight,
    CharBg, Super, Sub, NoSuperSub, Up, Dn, ExpndTw, Expnd, CharScaleX, Kerning, CharStyle, FontCharset,
    RtlCh, LtrCh, AssocFont, AssocFontSize, AssocBold, AssocItalic,
    FontCpg, Red, Green, Blue,
    // paragraph
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, SbAuto, SaAuto, Sl, SlMult, Tx, Tb, Tqr, Tqc, TqDec, TlDot, TlHyph,
    TlUl, TlTh, TlEq, TlMDot, Keep, KeepN, PageBb, RtlPar, LtrPar, BrdrT, BrdrL, BrdrB, BrdrR,
    BrdrBtw, Box, BrdrS, BrdrDb, BrdrTh, BrdrDot, BrdrDash, BrdrDashDot, BrdrTriple, BrdrWavy,
    BrdrInset, BrdrOutset, BrdrNone, BrdrW, BrSp, BrdrCf, CbPat, CfPat, Shading, ParaStyle,
    OutlineLevel, InTbl, Itap, Ls, Ilvl, ContextualSpace,
    // paragraph frames
    AbsW, AbsH, PosX, PosY, PosXAlign, PosYAlign, PhMrg, PhPg, PhCol, PvMrg, PvPg, PvPara,
    FrameWrap, DxFrText, DfrmTxtX, DfrmTxtY, DropCapLi, DropCapT, TablePosition, TableFromText,
    // lists
    ListId, LfoLevel, LevelNfc, LevelStartAt, LevelFollow, LevelJc, LevelLegal, ListOverrideStartAt, PnLvlBody,
    PnLvlBlt, PnLvl, PnLvlCont, PnDec, PnUcRm, PnLcRm, PnUcLtr, PnLcLtr, PnStart, PnF,
    // styles
    SBasedOn, CharStyleDef,
    // tables
    Trowd, TrLeft, TrGaph, TrQl, TrQc, TrQr, TrRh, TrHdr, TrKeep, TrPaddL, TrPaddR, TrPaddT,
    TrPaddB, CellX, ClBrdrT, ClBrdrL, ClBrdrB, ClBrdrR, TrBrdrT, TrBrdrL, TrBrdrB, TrBrdrR,
    TrBrdrH, TrBrdrV, TrKeepFollow, TrSpdL, TrSpdT, TrSpdR, TrSpdB, TrSpdFL, TrSpdFT,
    TrSpdFR, TrSpdFB, ClPadL, ClPadT, ClPadR, ClPadB, ClPadFL, ClPadFT, ClPadFR,
    ClPadFB, ClCbPat, ClCfPat, ClShdng,
    RtlRow, LtrRow, ClVertAlT, ClVertAlC, ClVertAlB, ClMgf, ClMrg, ClVmgf, ClVmrg, ClWWidth, ClFtsWidth,
    // pictures
    PngBlip, JpegBlip, EmfBlip, WMetafile, DiBitmap, WBitmap, MacPict, PicW, PicH, PicWGoal,
    PicHGoal, PicScaleX, PicScaleY, PicCropL, PicCropR, PicCropT, PicCropB,
    // note numbering: the document's (\ftn, \aftn) and the section's (\sftn, \saftn)
    FtnFormat, FtnRestart, FtnStart, AftnFormat, AftnRestart, AftnStart, SFtnFormat,
    SFtnRestart, SFtnStart, SAftnFormat, SAftnRestart, SAftnStart,
    // font table hints
    FontAlt, Panose, FontKind, FontPitch,
};
// clang-format on

struct ControlWordInfo {
    constexpr ControlWordInfo(std::string_view n, WordKind k, int d, Op o, std::string_view t = {})
        : name(n), kind(k), defaultParameter(d), op(o), text(t) {}
    std::string_view name;
    WordKind kind = WordKind::Flag;
    int defaultParameter = 0;
    Op op = Op::None;
    std::string_view text;  // Symbol: the UTF-8 it stands for
};

// Note numbering formats by the ending of their words (\ftnnar, \aftnncnum, \sftnnzodiac ...)
// with the format's number code (NoteNumbering::Format, rtf/NumberFormats.h).
inline constexpr std::pair<std::string_view, int> kNoteFormatEndings[] = {
    {"ar", 0},       {"alc", 4},      {"auc", 3},     {"rlc", 2},     {"ruc", 1},
    {"chi", 9},      {"chosung", 25}, {"cnum", 18},   {"dbnum", 10},  {"dbnumd", 11},
    {"dbnumt", 16},  {"dbnumk", 17},  {"dbar", 14},   {"ganada", 24}, {"gbnum", 26},
    {"gbnumd", 27},  {"gbnuml", 28},  {"gbnumk", 29}, {"zodiac", 30}, {"zodiacd", 31},
    {"zodiacl", 32},
};

// nullptr for a word the reader does not know (it is then ignored).
const ControlWordInfo* findControlWord(std::string_view name);

}  // namespace vellumor::rtf
