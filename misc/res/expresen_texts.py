#!/usr/bin/python3
# The English texts of the language resource module "EXPRESEN", written out
# as the resource script expresen.rc (number words and function names are
# easier to keep as lists than as 300 lines of script).
#
#   /usr/bin/python3 misc/res/expresen_texts.py   (from the repository root)
import os

FUNCTIONS = [
    "Abs", "Acos", "Asc", "Asin", "Atan", "Atan2", "Avg", "Blank", "Chr", "Concat",
    "Cos", "Date", "Day", "DayName", "DayOfWeek", "DayOfYear", "Degrees", "DateToText", "Exp", "Fact",
    "Fill", "Hour", "Hundredths", "If", "IsBlank", "Left", "Length", "Like", "Ln", "Log",
    "Lower", "Mid", "Minute", "Mod", "Month", "MonthName", "Pi", "Position", "Pow", "Prefix",
    "Proper", "Radians", "Random", "Replace", "Right", "Round", "Second", "Sign", "Sin", "Span",
    "SpanExcluding", "Sqrt", "Tan", "Time", "Today", "Translate", "Trim", "Trunc", "Upper", "WeekOfYear",
    "Year", "SAvg", "SCount", "SSum", "SMin", "SMax", "SStdDev", "SVar", "SNPV", "Exact",
    "SoundsLike", "StdDev", "Var", "Pmt", "PV", "FV", "Term", "SLN", "Now", "DateText",
    "TimeText", "ToTime", "ToDate", "ToBool", "Format", "RecordTest",
] + ["\\001"] * 20 + [
    "In", "Between", "SqlLike", "NumWords", "Capital",
] + ["\\001"] * 12
# Function numbers without a name (86-105, 111-122) keep a hidden empty
# text: no typed name matches it, so such a number cannot be compiled.
assert len(FUNCTIONS) == 123

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]
DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
ORDINALS = ["first", "second", "third", "fourth"]
ORDINALS_SHORT = ["1st", "2nd", "3rd", "4th"]
KEYWORDS = ["AND", "NOT", "OR"]

ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
        "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
        "nineteen"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
WORDS = ONES + [TENS[n // 10] + ("" if n % 10 == 0 else "-" + ONES[n % 10]) for n in range(20, 100)]

strings = {}
for i, name in enumerate(FUNCTIONS):
    strings[66 + i] = name
for i, m in enumerate(MONTHS):
    strings[20 + i] = m
    strings[32 + i] = m[:3]
for i, d in enumerate(DAYS):
    strings[44 + i] = d
    strings[51 + i] = d[:3]
for i, o in enumerate(ORDINALS):
    strings[58 + i] = o
    strings[62 + i] = ORDINALS_SHORT[i]
for i, k in enumerate(KEYWORDS):
    strings[189 + i] = k
for i, w in enumerate(WORDS):
    strings[1336 + i] = w
strings.update({
    1436: "hundred", 1437: "thousand", 1438: "million", 1439: "billion",
    1440: "OVERFLOW", 1441: "zero", 1442: "and", 1443: "tenth", 1444: "tenths",
    1445: "hundredth", 1446: "hundredths", 1447: "thousandth", 1448: "thousandths",
    1449: "minus", 1450: "Yes",
})

# Date-picture letters (strings 1 to 19; their first characters count): month,
# day, year, quarter, third and half of the year, and the two delimiters of
# literal text. Letters 9 to 19 stay unused.
PICTURE_LETTERS = ["M", "D", "Y", "Q", "T", "H", '""', "'"]
for i, letter in enumerate(PICTURE_LETTERS):
    strings[1 + i] = letter

# Sounds-like rules (strings 192 onward) with their code letters (692
# onward), tried in order at each letter; the first that matches writes its
# code (None: no code string, so the rule writes nothing) and consumes what it matched. English, in the
# manner of Soundex: a word keeps its first letter, consonants that sound
# alike share a digit, vowels have no rule (they are dropped and keep equal
# digits on their two sides apart), H and W vanish.
SOUNDS = [
    ("<PH", "F"), ("<KN", "N"), ("<GN", "N"), ("<WR", "R"), ("<PS", "S"),
] + [("<" + c, c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"] + [
    ("PH", "1"), ("CK", "2"), ("GH", None), ("SCH", "2"),
    ("(B,F,P,V)", "1"), ("(C,G,J,K,Q,S,X,Z)", "2"), ("(D,T)", "3"), ("L", "4"),
    ("(M,N)", "5"), ("R", "6"), ("(H,W)", None),
]
for i, (rule, code) in enumerate(SOUNDS):
    strings[192 + i] = rule
    if code is not None:
        strings[692 + i] = code
assert 192 + len(SOUNDS) < 692

# Function categories for the formula page's lists (strings 1197-1205: "all",
# then one per bit), the separator that stands for the list separator in
# the descriptions (1210), and one description per function (1211 + number).
MATH, TEXT, DATETIME, LOGICAL, SUMMARY, FINANCE, STATISTICS, CONVERSION = (1 << n for n in range(8))
CATEGORY_NAMES = ["All", "Math", "Text", "Date and time", "Logical", "Summary", "Financial", "Statistics",
                  "Conversion"]
PLACEHOLDER_SEPARATOR = ";"
DESCRIPTIONS = {
    "Abs": (MATH, "Abs(number): the number without its sign"),
    "Acos": (MATH, "Acos(number): the arc cosine, in radians"),
    "Asc": (TEXT, "Asc(text): the character code of the first character"),
    "Asin": (MATH, "Asin(number): the arc sine, in radians"),
    "Atan": (MATH, "Atan(number): the arc tangent, in radians"),
    "Atan2": (MATH, "Atan2(y; x): the angle of the point (x, y), in radians"),
    "Avg": (STATISTICS, "Avg(number; ...): the average of the numbers"),
    "Blank": (LOGICAL, "Blank(value; replacement): the replacement when the value is blank"),
    "Chr": (TEXT, "Chr(code): the character with this code"),
    "Concat": (TEXT, "Concat(text; ...): the texts one after the other"),
    "Cos": (MATH, "Cos(radians): the cosine"),
    "Date": (DATETIME, "Date(year; month; day): the date"),
    "Day": (DATETIME, "Day(date): the day of the month"),
    "DayName": (DATETIME, "DayName(date): the name of the weekday"),
    "DayOfWeek": (DATETIME, "DayOfWeek(date): the weekday, 1 for Sunday"),
    "DayOfYear": (DATETIME, "DayOfYear(date): the day of the year"),
    "Degrees": (MATH, "Degrees(radians): the angle in degrees"),
    "DateToText": (CONVERSION, "DateToText(date; picture): the date written by the picture"),
    "Exp": (MATH, "Exp(number): e raised to the number"),
    "Fact": (MATH, "Fact(number): the factorial"),
    "Fill": (TEXT, "Fill(text; count): the text repeated"),
    "Hour": (DATETIME, "Hour(time): the hour"),
    "Hundredths": (DATETIME, "Hundredths(time): the hundredths of the second"),
    "If": (LOGICAL, "If(condition; then; else): one of two values by the condition"),
    "IsBlank": (LOGICAL, "IsBlank(value): true when the value is blank"),
    "Left": (TEXT, "Left(text; count): the first characters"),
    "Length": (TEXT, "Length(text): the number of characters"),
    "Like": (LOGICAL, "Like(text; pattern): true when the text matches the pattern"),
    "Ln": (MATH, "Ln(number): the natural logarithm"),
    "Log": (MATH, "Log(number): the logarithm to base 10"),
    "Lower": (TEXT, "Lower(text): the text in small letters"),
    "Mid": (TEXT, "Mid(text; start; count): characters from the middle"),
    "Minute": (DATETIME, "Minute(time): the minute"),
    "Mod": (MATH, "Mod(number; divisor): the remainder"),
    "Month": (DATETIME, "Month(date): the month"),
    "MonthName": (DATETIME, "MonthName(date): the name of the month"),
    "Pi": (MATH, "Pi(): the number pi"),
    "Position": (TEXT, "Position(text; search; start): where the search text starts"),
    "Pow": (MATH, "Pow(number; power): the number raised to the power"),
    "Prefix": (TEXT, "Prefix(text; start): true when the text starts with the other"),
    "Proper": (TEXT, "Proper(text): each word with a capital first letter"),
    "Radians": (MATH, "Radians(degrees): the angle in radians"),
    "Random": (MATH, "Random(): a random number from 0 to 1"),
    "Replace": (TEXT, "Replace(text; start; count; new): the text with a part replaced"),
    "Right": (TEXT, "Right(text; count): the last characters"),
    "Round": (MATH, "Round(number; decimals): the number rounded"),
    "Second": (DATETIME, "Second(time): the second"),
    "Sign": (MATH, "Sign(number): -1, 0 or 1"),
    "Sin": (MATH, "Sin(radians): the sine"),
    "Span": (TEXT, "Span(text; characters): the length of the start made of these characters"),
    "SpanExcluding": (TEXT, "SpanExcluding(text; characters): the length of the start without these characters"),
    "Sqrt": (MATH, "Sqrt(number): the square root"),
    "Tan": (MATH, "Tan(radians): the tangent"),
    "Time": (DATETIME, "Time(hours; minutes; seconds): the time"),
    "Today": (DATETIME, "Today(): the date of today"),
    "Translate": (TEXT, "Translate(text; from; to): the text with characters exchanged"),
    "Trim": (TEXT, "Trim(text): the text without leading and trailing blanks"),
    "Trunc": (MATH, "Trunc(number): the whole part of the number"),
    "Upper": (TEXT, "Upper(text): the text in capitals"),
    "WeekOfYear": (DATETIME, "WeekOfYear(date): the week of the year"),
    "Year": (DATETIME, "Year(date): the year"),
    "SAvg": (SUMMARY, "SAvg(number): the average over the records"),
    "SCount": (SUMMARY, "SCount(value): the number of records with a value"),
    "SSum": (SUMMARY, "SSum(number): the total over the records"),
    "SMin": (SUMMARY, "SMin(value): the smallest value over the records"),
    "SMax": (SUMMARY, "SMax(value): the largest value over the records"),
    "SStdDev": (SUMMARY, "SStdDev(number): the standard deviation over the records"),
    "SVar": (SUMMARY, "SVar(number): the variance over the records"),
    "SNPV": (SUMMARY, "SNPV(rate; number): the net present value over the records"),
    "Exact": (TEXT, "Exact(text; text): true when the texts are the same, case counting"),
    "SoundsLike": (TEXT, "SoundsLike(text; text): true when the texts sound alike"),
    "StdDev": (STATISTICS, "StdDev(number; ...): the standard deviation of the numbers"),
    "Var": (STATISTICS, "Var(number; ...): the variance of the numbers"),
    "Pmt": (FINANCE, "Pmt(principal; rate; periods): the payment of a loan"),
    "PV": (FINANCE, "PV(payment; rate; periods): the present value"),
    "FV": (FINANCE, "FV(payment; rate; periods): the future value"),
    "Term": (FINANCE, "Term(payment; rate; value): the number of payments"),
    "SLN": (FINANCE, "SLN(cost; salvage; life): straight-line depreciation"),
    "Now": (DATETIME, "Now(): the time now"),
    "DateText": (CONVERSION, "DateText(date): the date as text"),
    "TimeText": (CONVERSION, "TimeText(time): the time as text"),
    "ToTime": (CONVERSION, "ToTime(text): the time the text gives"),
    "ToDate": (CONVERSION, "ToDate(text): the date the text gives"),
    "ToBool": (CONVERSION, "ToBool(text): the true/false value the text gives"),
    "Format": (CONVERSION, "Format(value; picture): the value written by the picture"),
    "RecordTest": (LOGICAL, "RecordTest(): true for a record that passes the test"),
    "In": (LOGICAL, "In(value; value; ...): true when the first value is among the others"),
    "Between": (LOGICAL, "Between(value; low; high): true when the value lies between the two"),
    "SqlLike": (LOGICAL, "SqlLike(text; pattern): true when the text matches the pattern"),
    "NumWords": (CONVERSION, "NumWords(number): the number in words"),
    "Capital": (TEXT, "Capital(text): the text with a capital first letter"),
}
for i, name in enumerate(CATEGORY_NAMES):
    strings[1197 + i] = name
strings[1210] = PLACEHOLDER_SEPARATOR
for i, name in enumerate(FUNCTIONS):
    if name in DESCRIPTIONS:
        strings[1211 + i] = DESCRIPTIONS[name][1]
assert 1211 + len(FUNCTIONS) < 1336

# Resource 25110: one information word per function, its category bits (0
# for the hidden ones), ended by -1.
INFO = [DESCRIPTIONS.get(name, (0, ""))[0] for name in FUNCTIONS] + [-1]

here = os.path.dirname(os.path.abspath(__file__))

with open(os.path.join(here, "expresen.rc"), "w") as f:
    f.write("// English texts of the expression library (language module EXPRESEN).\n")
    f.write("// Generated by misc/res/expresen_texts.py; edit that list, not this file.\n\n")
    f.write("STRINGTABLE\nBEGIN\n")
    for k in sorted(strings):
        f.write('    %d, "%s"\n' % (k, strings[k]))
    f.write("END\n\n")
    f.write("// Function information words, ended by -1.\n")
    f.write("25110 RCDATA\nBEGIN\n")
    f.write("    " + ", ".join("%dL" % w for w in INFO) + "\n")
    f.write("END\n")
