#!/usr/bin/python3
# Reads .xls workbooks with xlrd (Debian package python3-xlrd), a reader
# independent of this program, and writes for each, as one JSON line, every
# cell that holds a value the way the import shows it:
#   {"file": ..., "sheets": [{"name": ..., "cells": [[row, column, kind, value], ...]}]}
# kind "n": a number, value its IEEE double as 16 hex digits (little-endian
# bytes); "t": a text (truth values as TRUE/FALSE, dates and times as
# YYYY-MM-DD, HH:MM:SS or both); "e": an error value by its name. Blank cells
# and empty texts are left out.
# Usage: read_xls_with_xlrd.py FILE...
import datetime
import fractions
import math
import json
import struct
import sys

import xlrd

# What the date and time formats the workbooks use show: 1 a date, 2 a time, 3 both.
SHOWS = {
    'm/d/yy': 1, 'd-mmm-yy': 1, 'd-mmm': 1, 'mmm-yy': 1, 'h:mm AM/PM': 2, 'h:mm:ss AM/PM': 2, 'h:mm': 2,
    'h:mm:ss': 2, 'm/d/yy h:mm': 3, 'mm:ss': 2, '[h]:mm:ss': 2, 'mm:ss.0': 2, 'yyyy-mm-dd': 1,
    'yyyy"年"m"月"d"日"': 1, 'yyyy/m/d h:mm:ss': 3, 'dd/mm/yyyy hh:mm': 3, 'mmm d, yyyy': 1,
    '[$-804]yyyy"年"m"月"d"日"': 1, 'hh:mm:ss': 2, 'h"时"mm"分"': 2,
}
# The built-in formats of East Asian versions of the spreadsheet program,
# which workbooks name by their index only: dates, and 32 to 35, 55 and 56 times.
EAST_ASIAN = dict([(key, 1) for key in (27, 28, 29, 30, 31, 36, 50, 51, 52, 53, 54, 57, 58)] +
                  [(key, 2) for key in (32, 33, 34, 35, 55, 56)])
# Durations: all the elapsed hours (with minutes and seconds) or minutes (with seconds).
ELAPSED = {'[h]:mm': 'h', '[h]:mm:ss': 'h', '[mm]:ss': 'm'}


def number(value):
    return ['n', struct.pack('<d', value).hex()]


def early_date(serial, datemode):
    # Day 0 and, in the 1900 system, the days before 1900-03-01, which xlrd
    # leaves ambiguous: that system counts 1900-02-29, which never was. The
    # second nearest the exact serial, as date() sees to halves.
    seconds = round(fractions.Fraction(serial) * 86400)
    days, time = divmod(seconds, 86400)
    if datemode == 0 and days == 60:
        year, month, day = 1900, 2, 29
    else:
        start = datetime.date(1904, 1, 1) if datemode else datetime.date(1899, 12, 31 if days < 60 else 30)
        moment = start + datetime.timedelta(days=days)
        year, month, day = moment.year, moment.month, moment.day
    return year, month, day, time // 3600, time // 60 % 60, time % 60


def nearest_second(serial):
    # Halves go up, as the exact serial lies.
    return math.floor(fractions.Fraction(serial) * 86400 + fractions.Fraction(1, 2))


def elapsed(value, unit):
    if value < 0 or value >= 2958466:
        return number(value)
    seconds = nearest_second(value)
    if unit == 'h':
        return ['t', '%02d:%02d:%02d' % (seconds // 3600, seconds // 60 % 60, seconds % 60)]
    return ['t', '%02d:%02d' % (seconds // 60, seconds % 60)]


def date(book, cell):
    key = book.xf_list[cell.xf_index].format_key
    format_str = book.format_map[key].format_str if key in book.format_map else ''
    if format_str in ELAPSED:
        return elapsed(cell.value, ELAPSED[format_str])
    serial = cell.value
    # A moment exactly half way between two seconds is the later one; xlrd's
    # arithmetic may land just below the half.
    seconds = fractions.Fraction(serial) * 86400
    if seconds.denominator == 2:
        serial = float((seconds + fractions.Fraction(1, 2)) / 86400)
    try:
        year, month, day, hour, minute, second = xlrd.xldate_as_tuple(serial, book.datemode)
        if year == 0:
            year, month, day, hour, minute, second = early_date(serial, book.datemode)
    except xlrd.xldate.XLDateAmbiguous:
        year, month, day, hour, minute, second = early_date(serial, book.datemode)
    except (xlrd.xldate.XLDateNegative, xlrd.xldate.XLDateTooLarge):
        # Outside the dates a workbook can show: the number itself.
        return number(cell.value)
    shows = EAST_ASIAN[key] if key in EAST_ASIAN else SHOWS[format_str]
    # Day 0 of the 1900 system is no calendar date: a time of day only.
    if book.datemode == 0 and 0 <= serial and nearest_second(serial) < 86400:
        shows = 2
    parts = []
    if shows & 1:
        parts.append('%04d-%02d-%02d' % (year, month, day))
    if shows & 2:
        parts.append('%02d:%02d:%02d' % (hour, minute, second))
    return ['t', ' '.join(parts)]


def shown(book, cell):
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return number(cell.value)
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return ['t', cell.value] if cell.value else None
    if cell.ctype == xlrd.XL_CELL_DATE:
        return date(book, cell)
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return ['t', 'TRUE' if cell.value else 'FALSE']
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return ['e', xlrd.error_text_from_code[cell.value]]
    return None


def main():
    for path in sys.argv[1:]:
        # The formats are read to tell dates by; cells without a value are left out.
        # Warnings go to standard error, so that standard output holds one line per workbook.
        book = xlrd.open_workbook(path, formatting_info=True, logfile=sys.stderr)
        sheets = []
        for sheet in book.sheets():
            cells = []
            for row in range(sheet.nrows):
                for column in range(sheet.ncols):
                    value = shown(book, sheet.cell(row, column))
                    if value is not None:
                        cells.append([row, column] + value)
            sheets.append({'name': sheet.name, 'cells': cells})
        print(json.dumps({'file': path, 'sheets': sheets}, ensure_ascii=True))


main()
