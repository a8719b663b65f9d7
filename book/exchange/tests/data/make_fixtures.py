#!/usr/bin/python3
"""Writes the fixtures of the import and export tests, with Python's csv
module and python3-dbf (independent writers of the formats):

    cd book/exchange/tests/data && /usr/bin/python3 make_fixtures.py

contacts.csv  a first line of names, then 25 address rows in code page 1252;
              the street of row 3 holds a bare line feed between two lines.
long.csv      the same columns; the surname of row 12 is 130 characters,
              longer than an address field takes.
oem.dbf       dBASE III in code page 850 (mark 0x02): FIRST and SURNAME,
              one record "Hans", "M\u00fcller".
"""

import csv

import dbf

HEADER = ["First Name", "Surname", "Title", "Job Title", "Company", "Street", "City", "State", "Postcode",
          "Country", "Phone"]
FIRST = ["Ada", "Charles", "Grace", "Alan", "Edsger", "Barbara", "Donald", "Frances", "John", "Margaret",
         "Niklaus", "Radia", "Tony", "Sophie", "Ken", "Dennis", "Adele", "Karen", "Leslie", "Shafi", "Tim",
         "Hedy", "Claude", "Jean", "Mary"]
SURNAME = ["Lovelace", "Babbage", "Hopper", "Turing", "Dijkstra", "Liskov", "Knuth", "Allen", "Backus",
           "Hamilton", "Wirth", "Perlman", "Hoare", "Wilson", "Thompson", "Ritchie", "Goldberg",
           "Sp\u00e4rck Jones", "Lamport", "Goldwasser", "Berners-Lee", "Lamarr", "Shannon", "Sammet", "Keller"]


def row(i):
    street = "%d Engine Lane" % (i + 1)
    if i == 2:
        street = "Harbour House\nDock Road"
    company = "Analytical Engines" if i % 2 == 0 else ""
    return [FIRST[i], SURNAME[i], "Dr" if i % 3 == 0 else "", "Engineer" if company else "", company, street,
            "London", "", "N%d %dAB" % (i + 1, i + 2), "England", "020 7946 %04d" % (i + 1)]


with open("contacts.csv", "w", newline="", encoding="cp1252") as f:
    w = csv.writer(f)
    w.writerow(HEADER)
    for i in range(25):
        w.writerow(row(i))

with open("long.csv", "w", newline="", encoding="cp1252") as f:
    w = csv.writer(f)
    w.writerow(HEADER)
    for i in range(14):
        r = row(i)
        if i == 11:
            r[1] = "L" + "o" * 129
        w.writerow(r)

table = dbf.Table("oem.dbf", "FIRST C(20); SURNAME C(20)", codepage="cp850", dbf_type="db3")
table.open(dbf.READ_WRITE)
table.append(("Hans", "M\u00fcller"))
table.close()
