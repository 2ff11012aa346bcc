#!/usr/bin/env python3
"""Writes the sample documents of assets/Samples/, the ones "Load Sample/Example Files" adds.

    bench/folder_scan_samples.py [output-folder]     (default: assets/Samples beside this script)

Each document shows something Vellumor converts well: a letter, a report with headings, a table
and lists, a picture, Greek and Cyrillic text, Chinese and Japanese text, a landscape page and a
long handbook. The RTF is written the way common word processors write it (font and colour
tables, a style sheet, list tables with \\listtext for older readers). The picture is drawn with
ImageMagick's `convert` and embedded as PNG.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "assets", "Samples")

FONTS = (r"{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}"
         r"{\f1\fswiss\fprq2\fcharset0 Arial;}{\f2\fmodern\fprq1\fcharset0 Courier New;}"
         r"{\f3\fswiss\fprq2\fcharset0 Calibri;}{\f4\froman\fprq2\fcharset0 Cambria;}"
         r"{\f5\fswiss\fprq2\fcharset204 Arial;}{\f6\froman\fprq2\fcharset161 Times New Roman Greek;}"
         r"{\f7\fnil\fprq2\fcharset134 SimSun;}{\f8\fnil\fprq2\fcharset128 MS Mincho;}"
         r"{\f9\fnil\fprq2\fcharset2 Symbol;}}")
# 1 navy, 2 blue, 3 orange, 4 grey, 5 light blue shading, 6 light grey, 7 green, 8 dark red
COLORS = (r"{\colortbl ;\red31\green56\blue100;\red46\green117\blue182;\red197\green90\blue17;"
          r"\red89\green89\blue89;\red221\green235\blue247;\red242\green242\blue242;"
          r"\red56\green118\blue29;\red153\green0\blue0;}")
STYLES = (r"{\stylesheet{\ql\sa160\sl259\slmult1\f3\fs22 Normal;}"
          r"{\s1\ql\sb360\sa120\keepn\outlinelevel0\b\f4\fs36\cf1 \sbasedon0\snext0 heading 1;}"
          r"{\s2\ql\sb240\sa80\keepn\outlinelevel1\b\f4\fs28\cf2 \sbasedon0\snext0 heading 2;}"
          r"{\s3\ql\sb200\sa60\keepn\outlinelevel2\b\i\f3\fs24\cf1 \sbasedon0\snext0 heading 3;}"
          r"{\*\cs10 \additive Default Paragraph Font;}}")
LISTS = (r"{\*\listtable"
         r"{\list\listtemplateid1\listhybrid{\listlevel\levelnfc0\levelnfcn0\leveljc0\levelfollow0"
         r"\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}"
         r"{\listlevel\levelnfc4\levelnfcn4\leveljc0\levelfollow0\levelstartat1"
         r"{\leveltext\'02\'01);}{\levelnumbers\'01;}\fi-360\li1440}\listid1}"
         r"{\list\listtemplateid2\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0"
         r"\levelfollow0\levelstartat1{\leveltext\'01\u8226 ?;}{\levelnumbers;}\f9\fi-360\li720}"
         r"\listid2}}"
         r"{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}"
         r"{\listoverride\listid2\listoverridecount0\ls2}}")
GENERATOR = r"{\*\generator Vellumor sample writer 1.0;}"
LETTER_PAGE = r"\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440"
A4_PAGE = r"\paperw11906\paperh16838\margl1418\margr1418\margt1418\margb1418"


def document(body, page=LETTER_PAGE, info="", codepage=1252, extra=""):
    return (r"{\rtf1\ansi\ansicpg%d\deff0\deflang1033" % codepage + FONTS + COLORS + STYLES + LISTS
            + GENERATOR + info + "\n" + page + extra + r"\viewkind4\uc1" + "\n" + body + "}\n")


def info(title, subject):
    return (r"{\info{\title %s}{\subject %s}{\author Vellumor}{\company Brindlecove}}"
            % (title, subject))


def escape(text):
    """Plain text to RTF: braces and backslashes escaped, anything beyond ASCII as \\uN?."""
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append(r"\tab ")
        elif code < 128:
            out.append(ch)
        elif code < 0x10000:
            out.append(r"\u%d?" % (code if code < 32768 else code - 65536))
        else:  # a surrogate pair, as Word writes characters beyond the first plane
            code -= 0x10000
            for unit in (0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)):
                out.append(r"\u%d?" % (unit - 65536))
    return "".join(out)


def para(text, fmt="", raw=False):
    return r"\pard\plain\ql\sa160\sl259\slmult1\f3\fs22" + fmt + " " + (
        text if raw else escape(text)) + "\\par\n"


def heading(level, text):
    sizes = {1: r"\sb360\sa120\keepn\outlinelevel0\b\f4\fs36\cf1",
             2: r"\sb240\sa80\keepn\outlinelevel1\b\f4\fs28\cf2",
             3: r"\sb200\sa60\keepn\outlinelevel2\b\i\f3\fs24\cf1"}
    return r"\pard\plain\s%d\ql%s " % (level, sizes[level]) + escape(text) + "\\par\n"


def numbered(items, start=1, level=0):
    out = []
    for i, item in enumerate(items, start):
        label = "%d." % i if level == 0 else "%s)" % chr(ord("a") + i - 1)
        indent = r"\fi-360\li720" if level == 0 else r"\fi-360\li1440"
        out.append(r"\pard\plain\ql\sa80\sl259\slmult1%s\ls1\ilvl%d\f3\fs22 " % (indent, level)
                   + r"{\listtext\pard\plain\f3\fs22 %s\tab}" % label
                   + escape(item) + "\\par\n")
    return "".join(out)


def bullets(items):
    return "".join(r"\pard\plain\ql\sa80\sl259\slmult1\fi-360\li720\ls2\f3\fs22 "
                   r"{\listtext\pard\plain\f9\fs22 \u8226 ?\tab}"
                   + escape(item) + "\\par\n" for item in items)


def table(rows, widths, header=True, shade_header=5, font=r"\f3\fs20", align=None):
    """Rows of cell texts; widths in twips. The first row is bold and shaded as a header."""
    out = []
    for r, row in enumerate(rows):
        out.append(r"\trowd\trgaph108\trleft0\trpaddl108\trpaddr108\trpaddfl3\trpaddfr3")
        if r == 0 and header:
            out.append(r"\trhdr")
        edge = 0
        for w in widths:
            edge += w
            border = r"\clbrdrt\brdrs\brdrw10\brdrcf4\clbrdrl\brdrs\brdrw10\brdrcf4" \
                     r"\clbrdrb\brdrs\brdrw10\brdrcf4\clbrdrr\brdrs\brdrw10\brdrcf4"
            shade = r"\clcbpat%d" % shade_header if (r == 0 and header) else (
                r"\clcbpat6" if r % 2 == 0 else "")
            out.append(border + shade + r"\clvertalc\cellx%d" % edge)
        out.append("\n")
        for c, text in enumerate(row):
            a = r"\qr" if (align and align[c] == "r") else (r"\qc" if (align and align[c] == "c")
                                                             else r"\ql")
            bold = r"\b" if (r == 0 and header) else ""
            out.append(r"\pard\plain\intbl%s\sa0%s%s " % (a, font, bold) + escape(text) + r"\cell ")
        out.append(r"\row" + "\n")
    return "".join(out) + r"\pard\plain\sa160\f3\fs22\par" + "\n"


def page_footer(text_left, right_tab=9360):
    return (r"{\footer\pard\plain\ql\tqr\tx%d\f3\fs18\cf4 " % right_tab + escape(text_left)
            + r"\tab Page {\field{\*\fldinst{ PAGE }}{\fldrslt{1}}} of "
            r"{\field{\*\fldinst{ NUMPAGES }}{\fldrslt{1}}}\par}" + "\n")


# ---------------------------------------------------------------------------------------------

def letter():
    body = [
        r"\pard\plain\qr\sa0\f1\fs28\b\cf1 Brindlecove Stationers Ltd\par",
        r"\pard\plain\qr\sa0\f1\fs18\cf4 14 Harbour Lane, Port Ellis PE3 7QA\par",
        r"\pard\plain\qr\sa0\f1\fs18\cf4 Telephone 01632 960 415 \u183? orders@example.com\par",
        r"\pard\plain\qr\sa360\brdrb\brdrs\brdrw15\brdrcf2\brsp40\f1\fs18\par",
        r"\pard\plain\sa240\f0\fs24 12 March 2026\par",
        r"\pard\plain\sa0\f0\fs24 Ms Helena Marsh\par",
        r"\pard\plain\sa0\f0\fs24 Head of Administration\par",
        r"\pard\plain\sa0\f0\fs24 Westfield Community College\par",
        r"\pard\plain\sa0\f0\fs24 2 Orchard Road\par",
        r"\pard\plain\sa360\f0\fs24 Milbury MB1 4ST\par",
        r"\pard\plain\sa240\f0\fs24\b Re: Your order 20417 \endash  printed course handbooks\par",
        r"\pard\plain\sa240\f0\fs24 Dear Ms Marsh,\par",
    ]
    paragraphs = [
        "Thank you for your order of 6 March for three hundred printed copies of the "
        "college\u2019s course handbook. I am pleased to confirm that the proofs have been "
        "approved by your office and that the print run is now scheduled for the week "
        "beginning 23 March.",
        "As agreed on the telephone, the handbooks will be printed on 100 g/m\u00b2 recycled "
        "paper with a 250 g/m\u00b2 card cover, saddle-stitched, and delivered in boxes of "
        "fifty to the college reception. The delivery note will list the box numbers so that "
        "your staff can check the consignment on arrival.",
        "The price remains as quoted: \u00a31,245.00 plus VAT, which includes delivery. An "
        "invoice will follow with the goods; our terms are thirty days from the date of "
        "invoice.",
        "Should you wish to make any last change to the text, please let me know by Friday "
        "20 March at the latest. After that date the plates will have been made and a change "
        "would delay the delivery by about a week.",
        "We value the college\u2019s custom and look forward to working with you again next "
        "term.",
    ]
    for text in paragraphs:
        body.append(r"\pard\plain\qj\sa200\sl276\slmult1\f0\fs24 " + escape(text) + r"\par")
    body += [
        r"\pard\plain\sa960\f0\fs24 Yours sincerely,\par",
        r"\pard\plain\sa0\f0\fs24\b Daniel Ashworth\par",
        r"\pard\plain\sa0\f0\fs24\i Customer Accounts Manager\par",
    ]
    return document("\n".join(body) + "\n", info=info("Order confirmation", "A one-page letter"))


def report():
    b = [heading(1, "Quarterly Service Report"),
         para(r"\i\cf4 Prepared for the board \endash  second quarter, 2026", raw=True),
         heading(2, "1. Summary"),
         para("The service converted 48,210 documents this quarter, 17 per cent more than in "
              "the first quarter. Average turnaround fell from 2.4 to 1.9 seconds per document, "
              "and the share of documents that needed a manual retry dropped below one per "
              "cent for the first time."),
         para(r"Three changes account for most of the improvement: the \b new print queue\b0 , "
              r"the move to \i metric-compatible fonts\i0 , and a revised intake form that "
              r"rejects files that are not documents before they reach the queue.", raw=True),
         heading(2, "2. Volumes by department"),
         para("The table below lists the documents converted for each department, with the "
              "change against the previous quarter."),
         table([["Department", "Documents", "Pages", "Change"],
                ["Admissions", "12,480", "31,200", "+12 %"],
                ["Finance", "9,115", "40,968", "+4 %"],
                ["Library", "7,902", "15,804", "+31 %"],
                ["Research office", "11,337", "96,365", "+22 %"],
                ["Student services", "7,376", "14,752", "+9 %"],
                ["Total", "48,210", "199,089", "+17 %"]],
               [3000, 2000, 2000, 2000], align="lrrr"),
         heading(2, "3. Actions for next quarter"),
         para("The team proposes the following, in order of priority:"),
         numbered(["Extend the intake form to the research office, which still sends "
                   "documents by e-mail.",
                   "Replace the two oldest print servers before the autumn peak.",
                   "Publish a short guide on preparing documents for conversion."]),
         numbered(["a one-page checklist for staff,", "a longer guide with examples."],
                  level=1),
         numbered(["Review the retention period of converted files with the records "
                   "manager."], start=4),
         heading(2, "4. Risks"),
         bullets(["The autumn peak may exceed the queue\u2019s capacity if the servers are "
                  "not replaced in time.",
                  "Two members of the team are on leave in August.",
                  "Some departments still use document templates with fonts that are not "
                  "installed on the servers."]),
         heading(3, "Note on the figures"),
         para(r"Pages are counted in the PDF files produced, not in the source documents.{\super"
              r"\chftn}{\footnote\pard\plain\sa0\f3\fs18{\super\chftn} Source documents that "
              r"use a different paper size may produce more or fewer pages.} Figures are "
              r"rounded to the nearest whole document.", raw=True),
         ]
    return document("".join(b), page=LETTER_PAGE,
                    info=info("Quarterly Service Report", "Headings, a table and lists"),
                    extra=r"\sectd" + page_footer("Quarterly Service Report \u2013 Q2 2026"))


def picture(png_hex, width_px, height_px):
    goal_w, goal_h = width_px * 15, height_px * 15  # 96 dots per inch
    pict = (r"{\pict\pngblip\picw%d\pich%d\picwgoal%d\pichgoal%d " % (
        width_px, height_px, goal_w, goal_h) + "\n")
    for i in range(0, len(png_hex), 128):
        pict += png_hex[i:i + 128] + "\n"
    pict += "}"
    b = [heading(1, "Reports With Pictures"),
         para("Pictures embedded in a document come through the conversion at their size and "
              "position. The chart below is a PNG picture stored inside this RTF file."),
         r"\pard\plain\qc\sb120\sa60 " + pict + r"\par" + "\n",
         para(r"\i\cf4 Figure 1. Documents converted per month, first half of 2026.", raw=True)
         .replace(r"\ql", r"\qc"),
         heading(2, "Reading the chart"),
         para("Each blue bar shows the number of documents converted in one month; the orange "
              "bar is the current month, which is still open. Volumes rise steadily through "
              "the spring, with a small dip in April during the Easter break."),
         para("Pictures can be PNG or JPEG files, or the metafiles that older word processors "
              "write. A picture may be scaled in the document: the size shown on the page is "
              "the size the author chose, not the picture\u2019s own pixel size."),
         ]
    return document("".join(b), info=info("Reports With Pictures", "An embedded PNG picture"))


def greek_cyrillic():
    russian = ("\u041f\u0440\u0435\u043e\u0431\u0440\u0430\u0437\u043e\u0432\u0430\u043d\u0438"
               "\u0435 \u0434\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u043e\u0432 \u0432 PDF")
    b = [heading(1, "Greek and Cyrillic Text"),
         para("Documents in other alphabets convert like any other. This sample holds Russian "
              "text stored in the Windows code page 1251, as Russian word processors write it, "
              "and Greek text stored as Unicode characters."),
         heading(2, russian),
         ]
    ru = [("\u042d\u0442\u043e\u0442 \u0434\u043e\u043a\u0443\u043c\u0435\u043d\u0442 "
           "\u043f\u043e\u043a\u0430\u0437\u044b\u0432\u0430\u0435\u0442, \u043a\u0430\u043a "
           "\u043f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u0430 \u043f\u0435\u0440\u0435"
           "\u0432\u043e\u0434\u0438\u0442 \u0442\u0435\u043a\u0441\u0442 \u043d\u0430 "
           "\u0440\u0443\u0441\u0441\u043a\u043e\u043c \u044f\u0437\u044b\u043a\u0435 \u0432 "
           "\u0444\u0430\u0439\u043b PDF. \u0412\u0441\u0435 \u0431\u0443\u043a\u0432\u044b, "
           "\u0432\u043a\u043b\u044e\u0447\u0430\u044f \u0401 \u0438 \u0451, "
           "\u0434\u043e\u043b\u0436\u043d\u044b \u0431\u044b\u0442\u044c \u0432\u0438\u0434"
           "\u043d\u044b \u0431\u0435\u0437 \u0438\u0441\u043a\u0430\u0436\u0435\u043d\u0438"
           "\u0439."),
          ("\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438"
           "\u0445 \u043c\u044f\u0433\u043a\u0438\u0445 \u0444\u0440\u0430\u043d\u0446\u0443"
           "\u0437\u0441\u043a\u0438\u0445 \u0431\u0443\u043b\u043e\u043a \u0434\u0430 "
           "\u0432\u044b\u043f\u0435\u0439 \u0447\u0430\u044e.")]
    for text in ru:
        # Code page 1251 bytes as \'hh, the way a Russian word processor stores them.
        encoded = "".join(ch if ord(ch) < 128 else r"\'%02x" % ch.encode("cp1251")[0]
                          for ch in text)
        b.append(r"\pard\plain\ql\sa160\sl259\slmult1\f5\fs22\lang1049 " + encoded + r"\par" + "\n")
    b.append(heading(2, "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"))
    greek = [("\u0397 \u03bc\u03b5\u03c4\u03b1\u03c4\u03c1\u03bf\u03c0\u03ae \u03b5\u03b3"
              "\u03b3\u03c1\u03ac\u03c6\u03c9\u03bd \u03c3\u03b5 PDF \u03b4\u03b9\u03b1\u03c4"
              "\u03b7\u03c1\u03b5\u03af \u03c4\u03b7 \u03bc\u03bf\u03c1\u03c6\u03ae \u03c4"
              "\u03bf\u03c5 \u03ba\u03b5\u03b9\u03bc\u03ad\u03bd\u03bf\u03c5, \u03c4\u03bf"
              "\u03bd\u03b9\u03c3\u03bc\u03bf\u03cd\u03c2 \u03ba\u03b1\u03b9 "
              "\u03b4\u03b9\u03b1\u03bb\u03c5\u03c4\u03b9\u03ba\u03ac."),
             ("\u039e\u03b5\u03c3\u03ba\u03b5\u03c0\u03ac\u03b6\u03c9 \u03c4\u03b7\u03bd "
              "\u03c8\u03c5\u03c7\u03bf\u03c6\u03b8\u03cc\u03c1\u03b1 \u03b2\u03b4\u03b5"
              "\u03bb\u03c5\u03b3\u03bc\u03af\u03b1."),
             ("\u0391\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8 \u2013 \u03b1, \u03b2, "
              "\u03b3, \u03b4, \u03c0 \u2248 3,14159, \u03a3 = \u03b1 + \u03b2 + \u03b3.")]
    for text in greek:
        b.append(r"\pard\plain\ql\sa160\sl259\slmult1\f6\fs22\lang1032 " + escape(text)
                 + r"\par" + "\n")
    b.append(heading(2, "Side by side"))
    b.append(table([["English", "Russian", "Greek"],
                    ["document", "\u0434\u043e\u043a\u0443\u043c\u0435\u043d\u0442",
                     "\u03ad\u03b3\u03b3\u03c1\u03b1\u03c6\u03bf"],
                    ["page", "\u0441\u0442\u0440\u0430\u043d\u0438\u0446\u0430",
                     "\u03c3\u03b5\u03bb\u03af\u03b4\u03b1"],
                    ["folder", "\u043f\u0430\u043f\u043a\u0430",
                     "\u03c6\u03ac\u03ba\u03b5\u03bb\u03bf\u03c2"],
                    ["printer", "\u043f\u0440\u0438\u043d\u0442\u0435\u0440",
                     "\u03b5\u03ba\u03c4\u03c5\u03c0\u03c9\u03c4\u03ae\u03c2"]],
                   [3000, 3000, 3000]))
    return document("".join(b), info=info("Greek and Cyrillic Text", "Other alphabets"))


def cjk():
    chinese = ["\u672c\u6587\u4ef6\u5c55\u793a\u4e86\u4e2d\u6587\u6587\u672c\u5982\u4f55"
               "\u8f6c\u6362\u4e3a PDF \u6587\u4ef6\u3002\u6bcf\u4e2a\u5b57\u7b26\u90fd\u5e94"
               "\u6e05\u6670\u53ef\u8bfb\uff0c\u6bb5\u843d\u7684\u683c\u5f0f\u4e5f\u5e94\u4fdd"
               "\u6301\u4e0d\u53d8\u3002",
               "\u6279\u91cf\u8f6c\u6362\u53ef\u4ee5\u8282\u7701\u5927\u91cf\u65f6\u95f4\uff1a"
               "\u53ea\u9700\u628a\u6587\u4ef6\u52a0\u5165\u5217\u8868\uff0c\u9009\u62e9\u8f93"
               "\u51fa\u6587\u4ef6\u5939\uff0c\u7136\u540e\u5f00\u59cb\u5bfc\u51fa\u3002"]
    japanese = ["\u3053\u306e\u6587\u66f8\u306f\u3001\u65e5\u672c\u8a9e\u306e\u6587\u7ae0"
                "\u304c PDF \u306b\u6b63\u3057\u304f\u5909\u63db\u3055\u308c\u308b\u3053\u3068"
                "\u3092\u793a\u3057\u307e\u3059\u3002\u3072\u3089\u304c\u306a\u3001\u30ab\u30bf"
                "\u30ab\u30ca\u3001\u6f22\u5b57\u304c\u6df7\u3056\u3063\u3066\u3044\u307e\u3059"
                "\u3002",
                "\u30d5\u30a9\u30eb\u30c0\u30fc\u3092\u9078\u3093\u3067\u300c\u30a8\u30af\u30b9"
                "\u30dd\u30fc\u30c8\u300d\u3092\u62bc\u3059\u3060\u3051\u3067\u3059\u3002"]
    b = [heading(1, "Chinese and Japanese Text"),
         para("Documents written in Chinese or Japanese convert with their characters intact. "
              "The text below is stored as Unicode characters in fonts that Chinese and "
              "Japanese word processors use (SimSun and MS Mincho)."),
         heading(2, "\u4e2d\u6587\uff08\u7b80\u4f53\uff09")]
    for text in chinese:
        b.append(r"\pard\plain\ql\sa160\sl300\slmult1\f7\fs24\lang2052 " + escape(text)
                 + r"\par" + "\n")
    b.append(heading(2, "\u65e5\u672c\u8a9e"))
    for text in japanese:
        b.append(r"\pard\plain\ql\sa160\sl300\slmult1\f8\fs24\lang1041 " + escape(text)
                 + r"\par" + "\n")
    b.append(heading(2, "Words in three languages"))
    b.append(table([["English", "Chinese", "Japanese"],
                    ["document", "\u6587\u4ef6", "\u6587\u66f8"],
                    ["page", "\u9875", "\u30da\u30fc\u30b8"],
                    ["print", "\u6253\u5370", "\u5370\u5237"],
                    ["thank you", "\u8c22\u8c22", "\u3042\u308a\u304c\u3068\u3046"]],
                   [3000, 3000, 3000], font=r"\f7\fs22"))
    return document("".join(b), info=info("Chinese and Japanese Text", "CJK text"))


def landscape():
    days = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday"]
    slots = [("08:30", ["Staff briefing", "Staff briefing", "Staff briefing", "Staff briefing",
                        "Staff briefing"]),
             ("09:00", ["Intake: Admissions", "Intake: Finance", "Intake: Library",
                        "Intake: Research", "Intake: Student services"]),
             ("10:30", ["Queue check", "Server maintenance", "Queue check", "Queue check",
                        "Weekly statistics"]),
             ("12:00", ["Lunch", "Lunch", "Lunch", "Lunch", "Lunch"]),
             ("13:00", ["Retries and corrections", "Retries and corrections", "Training",
                        "Retries and corrections", "Archive to records office"]),
             ("15:00", ["Batch run: handbooks", "Batch run: invoices", "Batch run: catalogue",
                        "Batch run: theses", "Batch run: minutes"]),
             ("16:30", ["Hand-over", "Hand-over", "Hand-over", "Hand-over", "Close of week"])]
    rows = [["Time"] + days] + [[t] + items for t, items in slots]
    b = [r"\pard\plain\qc\sa120\f4\fs40\b\cf1 Conversion Desk \endash  Weekly Timetable\par" + "\n",
         para(r"\qc\i\cf4 A landscape page: the table is wider than a portrait page allows.",
              raw=True),
         table(rows, [1300] + [2500] * 5, font=r"\f3\fs20"),
         para("Batch runs start at 15:00 so that documents received during the day are "
              "converted before the evening hand-over. Retries are handled in the early "
              "afternoon, after the morning's intake has been checked."),
         ]
    page = (r"\paperw15840\paperh12240\margl1080\margr1080\margt1080\margb1080\landscape")
    return document("".join(b), page=page, info=info("Weekly Timetable", "A landscape page"),
                    extra=r"\sectd\lndscpsxn\pgwsxn15840\pghsxn12240")


HANDBOOK_CHAPTERS = [
    ("Getting Started", [
        "This handbook explains how the conversion desk works, from the moment a document "
        "arrives until its PDF copy is filed. It is written for new members of staff, but "
        "experienced colleagues will find the reference chapters at the end useful as well.",
        "The desk converts documents written in a word processor into PDF files that look the "
        "same on every computer and printer. A PDF file keeps the fonts, the page size and the "
        "position of every line, so that a document printed next year looks exactly like the "
        "one approved today.",
        "Most documents arrive as RTF files, because every word processor can save in that "
        "format and it keeps formatting such as tables, lists and pictures. Other formats are "
        "accepted when the author cannot provide RTF, but they take longer to check."]),
    ("Receiving Documents", [
        "Documents reach the desk through the intake form, by internal mail on a memory stick, "
        "or, for a few departments, by e-mail. Whatever the route, each document is entered in "
        "the day's register with its title, its department and the name of the person who "
        "sent it.",
        "Check that a document opens before you accept it. A file that cannot be opened is "
        "returned to the sender at once with a short note; do not try to repair it yourself, "
        "because the author is the only person who knows what it should contain.",
        "Documents that arrive in a folder with others may be added to the list in one step: "
        "choose the folder and the extension, and every matching document in the folder and in "
        "the folders below it is listed."]),
    ("Preparing a Batch", [
        "A batch is a list of documents that are converted together. Keep batches to one "
        "department and one purpose, so that the output folder can be handed over as a whole.",
        "Before starting a batch, choose the output folder. Each PDF file is named after its "
        "document, with the extension changed to pdf, so two documents with the same name in "
        "different folders would overwrite one another. Rename one of them first.",
        "Remove documents from the list by selecting them and pressing the Delete key. The "
        "list is not saved, so prepare and run a batch in one sitting."]),
    ("Running the Conversion", [
        "Press Start Exporting To PDF to begin. The progress bar shows how far the batch has "
        "come and names the document being converted. Each document takes a few seconds; a "
        "batch of a hundred documents takes five to ten minutes.",
        "You may keep working in other programs while a batch runs, but do not change the "
        "default printer until the batch has finished, because the conversion depends on it. "
        "A message says Done. when the last document has been converted.",
        "If a document cannot be converted, a message names the step that failed and the batch "
        "goes on with the next document. Note the document's name and check it afterwards."]),
    ("Checking the Results", [
        "Open every tenth PDF file and compare it with its document: the number of pages, the "
        "headings, the tables and any pictures. For documents with mathematical or foreign "
        "text, check every page.",
        "Line breaks may differ slightly from the author's screen when the document uses fonts "
        "that are not installed on the desk's computers. The desk uses fonts with the same "
        "measurements as the common office fonts, so this is rare.",
        "When a PDF file is correct, move it to the department's folder on the records server "
        "and mark the document as finished in the register."]),
    ("Tables and Lists", [
        "Tables are converted with their borders, shading and column widths. A table that is "
        "wider than the page is cut at the right margin, so ask the author to use a landscape "
        "page for wide tables.",
        "Numbered lists keep their numbers, and lists that continue after a paragraph of text "
        "continue their numbering. Bulleted lists keep their bullet characters.",
        "Tables that run over several pages repeat their heading row at the top of each page "
        "when the author has marked it as a heading row."]),
    ("Pictures and Charts", [
        "Pictures are kept at the size chosen by the author. Photographs are best stored as "
        "JPEG files, and charts and diagrams as PNG files; both convert without loss.",
        "Very large pictures make large PDF files. If a document with many photographs "
        "produces a file larger than twenty megabytes, ask the author whether smaller "
        "pictures would do.",
        "Charts drawn inside the word processor are converted as pictures. Check that their "
        "labels are readable, especially in small charts."]),
    ("Languages and Alphabets", [
        "Documents in Greek, Russian, Chinese, Japanese and many other languages convert like "
        "documents in English. The desk's computers have fonts for all of these alphabets.",
        "Documents written with old word processors sometimes store text in a regional code "
        "page instead of Unicode. These convert correctly as long as the document names its "
        "code page, which nearly all do.",
        "Right-to-left languages such as Arabic and Hebrew need a careful check of every page, "
        "because the order of mixed text can differ between programs."]),
    ("Keeping Records", [
        "Every batch is entered in the register with its date, its department, the number of "
        "documents and the name of the person who ran it. The register is kept for seven "
        "years.",
        "PDF files are kept on the records server for as long as the department's retention "
        "schedule requires. Source documents are returned to the department or deleted after "
        "thirty days.",
        "Never keep copies of documents on your own computer or on memory sticks after a batch "
        "has been finished."]),
    ("When Something Goes Wrong", [
        "Most problems have simple causes: a document that is still open in another program, "
        "an output folder on a full disk, or a printer that was changed during a batch.",
        "When a batch stops with a message, take a screenshot of the message before closing "
        "it. The message names the step that failed, which helps the support team find the "
        "cause quickly.",
        "If the same document fails twice, set it aside and go on with the rest of the batch. "
        "Report it to the support team with the document attached."]),
]

GLOSSARY = [("Batch", "A list of documents converted together in one run."),
            ("Code page", "A table that maps bytes to characters in older documents."),
            ("Intake form", "The form through which departments send documents to the desk."),
            ("Output folder", "The folder that receives the PDF files of a batch."),
            ("PDF", "Portable Document Format, a file format that fixes the layout of pages."),
            ("Register", "The record of every document received and every batch run."),
            ("RTF", "Rich Text Format, a document format that every word processor can save."),
            ("Retention schedule", "The rules that say how long each kind of record is kept.")]


PRACTICE = {
    "Getting Started": (
        "On your first day, sit with an experienced colleague for a whole batch: from the "
        "register entry to the filed PDF files. Then run a small batch of your own, of no more "
        "than ten documents, and have it checked before you file it.",
        ["Ask for an account on the records server.",
         "Read the two chapters on checking and on records.",
         "Keep this handbook at hand for the first month."]),
    "Receiving Documents": (
        "Example: the library sends forty catalogue records on a memory stick. Copy them into "
        "a new folder named after the date and the department, enter one line in the register "
        "for the delivery, and return the stick the same day.",
        ["One register line per delivery, not per document.",
         "Folders are named year-month-day and department.",
         "Return memory sticks the same day."]),
    "Preparing a Batch": (
        "Example: finance asks for last month's invoices as PDF files. Add all RTF files of "
        "the invoices folder in one step, remove the drafts whose names begin with a tilde, and "
        "choose the finance output folder before you start.",
        ["One department per batch.",
         "Choose the output folder first.",
         "Rename documents whose names clash."]),
    "Running the Conversion": (
        "Example: a batch of eighty theses runs for about ten minutes. Leave the desk computer "
        "alone while it runs, or work only in programs that do not print. When Done. appears, "
        "note the time in the register.",
        ["Do not change the default printer during a batch.",
         "Note failed documents as they are reported.",
         "Record the end time in the register."]),
    "Checking the Results": (
        "Example: in a batch of fifty minutes of meetings, open the first, the last and every "
        "tenth file. Compare page counts with the source documents and look at every table. "
        "If one file is wrong, check all files of the batch.",
        ["Every tenth file at least.",
         "Every page of documents in other alphabets.",
         "All files when one is wrong."]),
    "Tables and Lists": (
        "Example: a timetable with twelve columns does not fit a portrait page. Ask the author "
        "to set the page to landscape, or to split the table in two; do not shrink the text, "
        "which would make it hard to read.",
        ["Wide tables belong on landscape pages.",
         "Heading rows repeat on each page when marked.",
         "Numbered lists keep their numbers."]),
    "Pictures and Charts": (
        "Example: a research report with thirty photographs produces a PDF of forty megabytes. "
        "The author agrees to reduce the photographs to a width of 1,600 pixels, and the next "
        "conversion gives a file of six megabytes that looks the same on paper.",
        ["Photographs as JPEG, charts as PNG.",
         "Check that chart labels are readable.",
         "Ask about files over twenty megabytes."]),
    "Languages and Alphabets": (
        "Example: a student services leaflet in Russian, Greek and Chinese. Open the PDF file "
        "and read the first line of each language aloud with a colleague who knows it, or "
        "compare it letter by letter with the source.",
        ["Check every page of foreign text.",
         "Old documents may use regional code pages.",
         "Right-to-left text needs special care."]),
    "Keeping Records": (
        "Example: at the end of each month, count the register lines for each department and "
        "send the totals to the office manager. The appendix to this handbook shows the "
        "register of the first half of the year.",
        ["The register is kept for seven years.",
         "Source documents go back after thirty days.",
         "No copies on personal computers."]),
    "When Something Goes Wrong": (
        "Example: a batch stops with a message that names step 120. Take a screenshot, close "
        "the message, and let the batch finish. Then send the screenshot and the document to "
        "the support team with a short description.",
        ["Screenshot first, then close the message.",
         "Set aside a document that fails twice.",
         "Report with the document attached."]),
}

CLOSER_LOOK = {
    "Getting Started":
        "The desk was set up ten years ago to replace the printing and scanning of paper "
        "records. At first it converted only the minutes of meetings; today it handles the "
        "documents of seven departments, from admission letters to research reports. The "
        "procedures in this handbook grew out of that experience. Each one exists because "
        "something once went wrong without it, so follow them even when a shortcut looks "
        "harmless, and suggest an improvement to the desk manager when you find a better way.",
    "Receiving Documents":
        "A delivery is complete when every document it announces is present and opens. "
        "Departments usually send a covering note that lists the documents; compare the note "
        "with the folder before you sign for it. When a document is missing, accept the "
        "delivery with a remark in the register rather than sending everything back, so that "
        "the department's work is not held up by one file. The remark is cleared when the "
        "missing document arrives.",
    "Preparing a Batch":
        "The list of a batch is built in the order in which documents are added, and the "
        "conversion follows that order. When a department wants its files in a particular "
        "order, for instance the chapters of a handbook, add them one folder at a time or "
        "drag them onto the list in the right order. The order matters little for the PDF "
        "files themselves, but it helps the person who checks the batch to follow along.",
    "Running the Conversion":
        "Behind the scenes, each document is printed to a printer that writes PDF files "
        "instead of paper. The desk's software tells that printer where to put each file "
        "before it starts the print, which is why the default printer must not be changed "
        "during a batch: a document printed to another printer produces paper, or nothing "
        "at all, instead of a PDF file. When the batch ends, the previous default printer "
        "is put back automatically.",
    "Checking the Results":
        "A good check takes about a minute per document. Open the PDF file beside the source "
        "document, page through both, and look at the places where layouts tend to differ: "
        "the ends of pages, wide tables, pictures near the margins and text in small fonts. "
        "Note anything that differs in the register with the page number. When a batch has "
        "passed its check, the checker signs the register line and the files may be filed.",
    "Tables and Lists":
        "Tables come in many forms: simple grids, tables with merged cells, tables inside "
        "tables and tables whose rows run over several pages. All of them convert, but tables "
        "with merged cells deserve a second look, because authors sometimes merge cells by "
        "eye and leave a row that is one cell short. The conversion then shows the row as "
        "the author wrote it, which may not be what the author saw on screen.",
    "Pictures and Charts":
        "Pictures are stored inside the document in one of several formats. The desk handles "
        "the common ones directly; older documents sometimes hold pictures in formats of "
        "their own, which are converted as well but may look slightly softer. A chart that "
        "was pasted as a linked object rather than a picture may show its last saved state "
        "instead of the current figures, so ask the author to update it before conversion.",
    "Languages and Alphabets":
        "Each character in a document belongs to a font, and each font has shapes for some "
        "alphabets and not others. When a document names a font that the desk does not have, "
        "a similar installed font is used instead. For Chinese and Japanese text the desk "
        "uses one font that covers both, so the shapes of some characters may differ a little "
        "from what the author saw, while the text itself stays exactly the same.",
    "Keeping Records":
        "Good records let the desk answer questions months later: which version of a "
        "document was converted, when, and by whom. For that reason the register notes the "
        "name of the source folder with each batch, and PDF files are never renamed after "
        "filing. If a department needs different names, it asks the author to rename the "
        "source document, and the desk converts it again.",
    "When Something Goes Wrong":
        "Most failures concern a single document, and the rest of the batch is unaffected. "
        "A failure that repeats for every document, on the other hand, usually means that "
        "something outside the desk's software has changed: a printer was removed, a disk is "
        "full, or the output folder was moved. Stop the batch, check these three things, and "
        "call the support team if none of them explains the failure.",
}


QUESTIONS = {
    "Getting Started": [
        ("Do I need to know how PDF files work inside?",
         "No. You need to know what a correct PDF file looks like, and this handbook shows you "
         "how to check one. The conversion itself is done by the desk's software."),
        ("Can I convert my own documents?",
         "Yes, for work purposes. Enter them in the register like any other batch, under your "
         "own department.")],
    "Receiving Documents": [
        ("What if a document arrives without a sender?",
         "Keep it in the holding folder for one week and ask the departments that usually send "
         "such documents. After a week it is deleted and the deletion is noted in the register."),
        ("May I accept documents by e-mail?",
         "Only from the departments that have no access to the intake form. Save the attachment "
         "to the day's folder and delete the e-mail afterwards.")],
    "Preparing a Batch": [
        ("How large may a batch be?",
         "There is no fixed limit, but a batch of more than two hundred documents is hard to "
         "check in one sitting. Split larger deliveries into several batches."),
        ("Why are some files skipped when I add a whole folder?",
         "Files whose names begin with a tilde are temporary copies that word processors leave "
         "behind while a document is open. They are left out on purpose.")],
    "Running the Conversion": [
        ("Can I stop a batch half way?",
         "Close the program. The documents converted so far keep their PDF files; start a new "
         "batch with the rest."),
        ("Why does each document take a few seconds?",
         "The desk waits for each document to be printed before it starts the next, so that two "
         "documents never reach the printer at the same time.")],
    "Checking the Results": [
        ("What counts as a difference worth reporting?",
         "Missing text, missing pictures, a different number of pages, or tables whose columns "
         "are cut off. A line that breaks one word earlier is not worth reporting."),
        ("Who checks my batches?",
         "A second member of the desk, never the person who ran the batch. The checker signs "
         "the register line.")],
    "Tables and Lists": [
        ("A table's borders are missing in the PDF file. Why?",
         "The author may have hidden them in the word processor, where they show as faint grey "
         "lines on screen but are not printed. Ask before you report a fault."),
        ("Can a list start at a number other than one?",
         "Yes. The number the author chose is kept, and a list that continues after other text "
         "goes on counting.")],
    "Pictures and Charts": [
        ("A picture is missing. What should I do?",
         "Open the document in a word processor. If the picture is missing there as well, the "
         "author linked it instead of embedding it; ask for a document with the picture "
         "embedded."),
        ("Are colours kept?",
         "Yes. The PDF file keeps the colours of text, shading and pictures. Printing in black "
         "and white is decided later, by whoever prints the file.")],
    "Languages and Alphabets": [
        ("Some characters appear as small boxes. Why?",
         "The document uses a character for which no installed font has a shape. Report the "
         "document with the page number, so that a font can be added."),
        ("Is the text in the PDF file searchable?",
         "Yes. The text is stored as text, in every alphabet, so the PDF file can be searched "
         "and copied from.")],
    "Keeping Records": [
        ("Where is the register kept?",
         "On the records server, in the desk's folder, as one spreadsheet per year. Only the "
         "desk staff can change it."),
        ("How long are PDF files kept?",
         "As long as the department's retention schedule says. The records manager reviews the "
         "schedules every year.")],
    "When Something Goes Wrong": [
        ("The program shows an Application Error. Is the batch lost?",
         "No. The message names the step that failed, and the batch goes on with the next step "
         "once you close it."),
        ("Whom do I call outside office hours?",
         "Nobody: batches are only run during office hours. Leave a note for the morning "
         "shift in the register.")],
}


DEPARTMENTS = ["Admissions", "Finance", "Library", "Research office", "Student services",
               "Estates", "Human resources"]
OPERATORS = ["A. Okafor", "B. Lindqvist", "C. Moreau", "D. Ashworth", "E. Novak"]


def register_rows(count):
    """A plausible register of batches: dates through the first half of 2026, fixed numbers."""
    rows, seed = [], 20260105
    month_days = [31, 28, 31, 30, 31, 30]
    month, day = 0, 5
    for n in range(1, count + 1):
        seed = (seed * 1103515245 + 12345) % 2147483648
        documents = 5 + seed % 120
        pages = documents * (2 + (seed >> 8) % 9)
        rows.append(["%d" % n, "2026-%02d-%02d" % (month + 1, day),
                     DEPARTMENTS[(seed >> 4) % len(DEPARTMENTS)], "{:,}".format(documents),
                     "{:,}".format(pages), OPERATORS[(seed >> 12) % len(OPERATORS)]])
        if n % 2 == 0:
            day += 1 if (seed >> 16) % 3 else 2
            if day > month_days[month]:
                month, day = min(month + 1, 5), 1
    return rows


BODY = r"\pard\plain\qj\sa160\sl360\slmult1\fi360\f0\fs24 "


def handbook():
    b = [r"\pard\plain\qc\sb2880\sa240\f4\fs56\b\cf1 The Conversion Desk Handbook\par" + "\n",
         r"\pard\plain\qc\sa120\f3\fs28\cf4 Procedures, advice and reference\par" + "\n",
         r"\pard\plain\qc\sa120\f3\fs24\cf4 Edition 3, 2026\par" + "\n",
         r"\pard\plain\qc\sb4320\f3\fs20\cf4 Brindlecove Document Services\par" + "\n",
         r"\page" + "\n",
         heading(1, "Contents")]
    for n, (title, _) in enumerate(HANDBOOK_CHAPTERS, 1):
        b.append(r"\pard\plain\ql\sa60\li360\f3\fs24 %d.\tab %s\par" % (n, escape(title)) + "\n")
    for title in ("Appendix A. Register of Batches, January to June 2026",
                  "Appendix B. Glossary"):
        b.append(r"\pard\plain\ql\sa60\li360\f3\fs24 \tab " + escape(title) + r"\par" + "\n")
    for n, (title, paragraphs) in enumerate(HANDBOOK_CHAPTERS, 1):
        b.append(r"\page" + "\n")
        b.append(heading(1, "%d. %s" % (n, title)))
        for text in paragraphs:
            b.append(BODY + escape(text) + r"\par" + "\n")
        example, points = PRACTICE[title]
        b.append(heading(2, "%d.2 In practice" % n))
        b.append(BODY + escape(example) + r"\par" + "\n")
        b.append(heading(3, "Points to remember"))
        b.append(bullets(points))
        b.append(heading(2, "%d.3 A closer look" % n))
        b.append(BODY + escape(CLOSER_LOOK[title]) + r"\par" + "\n")
        b.append(heading(2, "%d.4 Questions staff ask" % n))
        for question, answer in QUESTIONS[title]:
            b.append(r"\pard\plain\ql\sb120\sa60\keepn\f0\fs24\b\i " + escape(question)
                     + r"\par" + "\n")
            b.append(BODY + escape(answer) + r"\par" + "\n")
        if n % 3 == 0:
            b.append(heading(3, "Who does what"))
            b.append(table([["Step", "Who", "When"],
                            ["Receive and register", "Desk staff", "On arrival"],
                            ["Convert", "Desk staff", "Same day"],
                            ["Check", "Second person", "Within two days"],
                            ["File", "Desk staff", "After the check"]],
                           [3600, 2700, 2700]))
    b.append(r"\page" + "\n")
    b.append(heading(1, "Appendix A. Register of Batches, January to June 2026"))
    b.append(para("Each line is one batch of the first weeks of the year; the full register is "
                  "kept on the records server."))
    b.append(table([["No.", "Date", "Department", "Run by", "Documents"]] + [
        row[:3] + row[5:] + row[3:4] for row in register_rows(12)], [800, 1500, 2600, 2000, 1500],
        font=r"\f3\fs20", align="lllll"[:4] + "r"))
    b.append(r"\page" + "\n")
    b.append(heading(1, "Appendix B. Glossary"))
    for term, meaning in GLOSSARY:
        b.append(r"\pard\plain\ql\sa120\fi-2160\li2160\tx2160\f0\fs24\b " + escape(term)
                 + r"\b0\tab " + escape(meaning) + r"\par" + "\n")
    header = (r"{\header\pard\plain\qr\f3\fs18\cf4\i The Conversion Desk Handbook\par}" + "\n")
    return document("".join(b), page=A4_PAGE,
                    info=info("The Conversion Desk Handbook", "A long document"),
                    extra=r"\sectd\titlepg" + header + page_footer("Edition 3, 2026", 9070))


def formatting():
    b = [heading(1, "Text Formatting at a Glance"),
         para(r"Character formats: \b bold\b0 , \i italic\i0 , \ul underlined\ulnone , "
              r"\uldb double underlined\ulnone , \strike struck through\strike0 , "
              r"{\scaps small capitals}, {\caps all capitals}, H{\sub 2}O and E = mc{\super 2}.",
              raw=True),
         para(r"Colours: {\cf1 navy}, {\cf2 blue}, {\cf3 orange}, {\cf7 green}, {\cf8 dark red}, "
              r"and {\highlight5\cf0 highlighted text}.", raw=True),
         para(r"Fonts: {\f0 Times New Roman}, {\f1 Arial}, {\f2 Courier New}, {\f3 Calibri}, "
              r"{\f4 Cambria}; sizes {\fs16 eight}, {\fs22 eleven}, {\fs32 sixteen} and "
              r"{\fs48 twenty-four} points.", raw=True),
         heading(2, "Paragraphs"),
         para("This paragraph is aligned to the left, as most text is. Its lines end where the "
              "words end, so the right edge is ragged."),
         para("This paragraph is justified: its lines are stretched so that both edges are "
              "straight, as in a printed book. The last line of the paragraph is not stretched.")
         .replace(r"\ql", r"\qj"),
         para("This paragraph is centred.").replace(r"\ql", r"\qc"),
         para("This paragraph is aligned to the right.").replace(r"\ql", r"\qr"),
         para("This paragraph is indented by one inch on both sides and has a first line that "
              "starts half an inch further in, as in a quotation set apart from the text.")
         .replace(r"\ql", r"\qj\li1440\ri1440\fi720"),
         r"\pard\plain\ql\sa160\li720\ri720\brdrt\brdrs\brdrw10\brdrcf2\brsp80\brdrb\brdrs"
         r"\brdrw10\brdrcf2\brsp80\cbpat5\f3\fs22 A paragraph with a border and shading, useful "
         r"for notes and warnings.\par" + "\n",
         heading(2, "Tab stops"),
         para("A left tab stop at 2 inches, a centred one at 4 inches and a decimal one at "
              "5.5 inches:"),
         r"\pard\plain\ql\sa60\tx2880\tqc\tx5760\tqdec\tx7920\f3\fs22\b Item\tab Size\tab "
         r"Finish\tab Amount\par" + "\n",
         r"\pard\plain\ql\sa60\tx2880\tqc\tx5760\tqdec\tx7920\f3\fs22 Paper\tab A4\tab matt"
         r"\tab 12.50\par" + "\n",
         r"\pard\plain\ql\sa60\tx2880\tqc\tx5760\tqdec\tx7920\f3\fs22 Toner\tab large\tab "
         r"black\tab 164.00\par" + "\n",
         r"\pard\plain\ql\sa160\tx2880\tqc\tx5760\tqdec\tx7920\f3\fs22 Binding\tab A5\tab "
         r"saddle-stitched\tab 1,045.75\par" + "\n",
         heading(2, "Symbols and punctuation"),
         para("Quotation marks \u201clike these\u201d and \u2018these\u2019, dashes \u2013 and "
              "\u2014, the euro sign \u20ac, the pound sign \u00a3, \u00a9 \u00ae \u2122, "
              "fractions \u00bd \u00bc \u00be, accents in caf\u00e9, na\u00efve, "
              "Stra\u00dfe and \u00e5ngstr\u00f6m."),
         para(r"A link to the {\field{\*\fldinst{HYPERLINK \"https://www.example.com/vellumor\"}}"
              r"{\fldrslt{\ul\cf2 Vellumor home page}}} in the text.", raw=True),
         ]
    return document("".join(b), info=info("Text Formatting at a Glance", "Fonts and paragraphs"))


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        chart = os.path.join(tmp, "chart.png")
        subprocess.run(
            ["convert", "-size", "480x260", "xc:white",
             "-fill", "#1F3864", "-font", "DejaVu-Sans-Bold", "-pointsize", "18",
             "-annotate", "+20+30", "Documents converted per month",
             "-stroke", "#888888", "-strokewidth", "1",
             "-draw", "line 50,220 460,220", "-draw", "line 50,50 50,220", "-stroke", "none",
             "-fill", "#2E75B6", "-draw", "rectangle 70,150 120,220",
             "-draw", "rectangle 140,120 190,220", "-draw", "rectangle 210,95 260,220",
             "-draw", "rectangle 280,110 330,220", "-draw", "rectangle 350,70 400,220",
             "-fill", "#C55A11", "-draw", "rectangle 420,55 450,220",
             "-fill", "#333333", "-font", "DejaVu-Sans", "-pointsize", "13",
             "-annotate", "+80+240", "Jan", "-annotate", "+150+240", "Feb",
             "-annotate", "+220+240", "Mar", "-annotate", "+290+240", "Apr",
             "-annotate", "+360+240", "May", "-annotate", "+420+240", "Jun",
             "-colors", "16", "-strip", "PNG8:" + chart], check=True)
        with open(chart, "rb") as f:
            png_hex = f.read().hex()
    samples = {
        "Business Letter.rtf": letter(),
        "Quarterly Report.rtf": report(),
        "Report With Chart.rtf": picture(png_hex, 480, 260),
        "Greek and Cyrillic.rtf": greek_cyrillic(),
        "Chinese and Japanese.rtf": cjk(),
        "Landscape Timetable.rtf": landscape(),
        "Handbook (Long Document).rtf": handbook(),
        "Text Formatting.rtf": formatting(),
    }
    for name, text in samples.items():
        with open(os.path.join(OUT, name), "w", encoding="ascii", newline="\r\n") as f:
            f.write(text)
        print(name, len(text))


if __name__ == "__main__":
    main()
