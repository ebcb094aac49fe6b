# The record list as CSV the way a Python program would write it: the records read from
# the SQLite file in the grid's column order, numbers in their shortest general form and
# dates as the list shows them (both formatted by SQLite while reading), every cell quoted,
# ';' between cells, CR LF between rows, code page 936; the title row first and the footer
# row (column sums or fixed texts) last.
# Arguments: database, row limit, output file, then tab-separated lists of the columns'
# field names (a name the table lacks shows nothing), titles and footers ("SUM" sums the column).
import csv
import sqlite3
import sys

database, limit, output, fields, titles, footers = sys.argv[1:7]
fields, titles, footers = fields.split('\t'), titles.split('\t'), footers.split('\t')

connection = sqlite3.connect(database)
types = {name: kind.upper() for _, name, kind, *_ in connection.execute('PRAGMA table_info(TGZ)')}


def shown(field):
    kind = types.get(field)
    if kind is None:
        return 'NULL'
    if kind == 'FLOAT':
        return "CASE WHEN {0} IS NULL THEN NULL ELSE printf('%.15g', {0}) END".format(field)
    if kind == 'DATETIME':
        return "strftime('%Y-%m-%d %H:%M:%S', {0} + 2415018.5)".format(field)
    return field


records = connection.execute('SELECT {0} FROM TGZ ORDER BY ID LIMIT ?'.format(
    ', '.join(shown(field) for field in fields)), (int(limit),))
summed = [field for field, footer in zip(fields, footers) if footer == 'SUM']
sums = connection.execute('SELECT {0} FROM (SELECT * FROM TGZ ORDER BY ID LIMIT ?)'.format(
    ', '.join("printf('%.15g', total({0}))".format(field) for field in summed)), (int(limit),)).fetchone()
totals = iter(sums)
footer = [next(totals) if text == 'SUM' else text for text in footers]

with open(output, 'w', encoding='gbk', newline='') as out:
    writer = csv.writer(out, delimiter=';', quoting=csv.QUOTE_ALL, lineterminator='\r\n')
    writer.writerow(titles)
    writer.writerows(records)
    writer.writerow(footer)
