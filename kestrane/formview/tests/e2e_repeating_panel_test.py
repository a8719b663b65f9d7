#!/usr/bin/python3
"""End-to-end test of a repeating panel of related records in the real
program, on a private Xvfb, acting through the X server with xdotool:

    e2e_repeating_panel_test.py PROGRAM

Three customers and their seven orders (the customers' Id linked to the
orders' CustId): the program opens the customers, File > Join adds the
orders and the drag from Id to CustId links them. In design (View >
Design) View > Summary > Add Repeating Panel... chooses the orders' Total
for four lines; View > Browse shows customer 1 with its three orders in
three rows (the screenshot), the fourth row empty; File > Print prints
them to the PDF printer in the same rows. Records > Next Record shows
customer 2 with its two orders; a click into its second row's Total
edits that order's amount, Tab moves to the empty row below (the edited
order written) and an order is added there by typing its value (Help > About opened and closed in the middle: the
keys go on into the field), Enter writes it. A click into the first row
and Records > Delete Record, answered Yes, delete that order alone. File >
Exit (not saving the changed document) leaves the orders table, read back,
with the changed amount and the new order, of customer 2, and without the
deleted one.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import (MENU_BAR_BOTTOM, Program, append_records, deleted_flags, exit_without_saving,  # noqa: E402
                      frame_window, join_line_pixels, join_tables, open_join_dialog, pdf_printer, press_closing_key,
                      print_form, printed_text, read_table, run_cases, settled_shot, shot_until, shown_windows, steady_shot, type_file_name, wait_for,
                      wait_new_window, wait_window, wait_window_gone)

HELP_MENU = (440, 32)  # the Help and Records menus on the main frame's menu bar
RECORDS_MENU = (144, 32)
STATUS_BAR_HEIGHT = 50  # the frame's horizontal scroll bar and status bar
FIXTURES = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")
CUSTOMERS = [(1, "Ada", "Dunmere"), (2, "Bob", "Ellby"), (3, "Cy", "Dunmere")]
# Orders (Id, CustId, Total): three of Ada's, two of Bob's, two of Cy's.
ORDERS = [(1, 1, 11), (2, 2, 222), (3, 1, 33), (4, 3, 444), (5, 1, 55), (6, 2, 666), (7, 3, 77)]


def join_orders(p, display, window, work):
    """File > Join: Add Table... with Orders.dbf, Id of the customers
    dragged onto CustId of the orders, OK."""
    dialog = open_join_dialog(p, display, window)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+a")
    opened = wait_window(display, "^Open$", "the Open dialog of Add Table")
    p.wait_idle(seen)
    type_file_name(p, display, opened, os.path.join(work, "Orders.dbf"))
    png = os.path.join(work, "join.png")
    width, height, _ = screenshot(display, dialog, png)
    pixels = steady_shot(display, dialog, png, lambda shown: len(join_tables(shown, width, height)) == 2)
    tables = join_tables(pixels, width, height)
    if len(tables) != 2 or len(tables[0]["rows"]) < 3 or len(tables[1]["rows"]) < 3:
        fail(f"the Join dialog does not show the two tables (see {png}): {tables}\n{p.errors()}")
    customers, orders = tables
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, str(customers["left"] + 10), str(customers["rows"][0]))
    xdotool(display, "mousedown", "1")
    xdotool(display, "mousemove", "--window", dialog, str((customers["right"] + orders["left"]) // 2),
            str(orders["rows"][1]))
    xdotool(display, "mousemove", "--window", dialog, str(orders["left"] + 10), str(orders["rows"][1]))
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    top = min(customers["rows"][0], orders["rows"][1]) - 2
    bottom = max(customers["rows"][0], orders["rows"][1]) + 2
    gap = (customers["right"] + 3, orders["left"] - 3)
    linked = shot_until(display, dialog, png, lambda shown: join_line_pixels(shown, width, *gap, top, bottom) >= 20)
    if join_line_pixels(linked, width, *gap, top, bottom) < 20:
        fail(f"no line between Id and CustId after the drag (see {png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the Join dialog")


def add_repeating_panel(p, display, window, work, lines):
    """View > Design, a click on the body below the fields (where the panel
    goes), View > Summary > Add Repeating Panel...: the orders chosen in
    the Table box, their last field (Total) added, lines typed, OK; View >
    Browse."""
    p.keys(display, window, "alt+v", "d")
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, "120", "260")
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+v", "y", "e"):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    dialog = wait_window(display, "^Repeating Panel$", "the repeating panel dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    for key in ("alt+t", "Down", "alt+f", "End", "alt+a", "alt+l", "End", "BackSpace", "BackSpace", "BackSpace",
                str(lines)):
        xdotool(display, "key", "--window", dialog, key)
        time.sleep(0.3)
    settled_shot(display, dialog, work, "panel_dialog")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the repeating panel dialog")
    settled_shot(display, window, work, "panel_design")
    p.keys(display, window, "alt+v", "b")


def dark_bands(pixels, width, left, right, top, bottom):
    """The rows (top, bottom) with dark pixels between left and right, from
    top down to bottom."""
    bands, start = [], None
    for y in range(top, bottom):
        row = pixels[3 * (y * width + left):3 * (y * width + right)]
        dark = any(row[i] < 80 and row[i + 1] < 80 and row[i + 2] < 80 for i in range(0, len(row), 3))
        if dark and start is None:
            start = y
        elif not dark and start is not None:
            bands.append((start, y - 1))
            start = None
    return bands


def value_rows(pixels, width, height):
    """The bands of values shown on the form below the menu and bars, left
    of the page's right edge (a dark line from top to bottom), above the
    status bar."""
    return dark_bands(pixels, width, 60, width * 2 // 3, MENU_BAR_BOTTOM + 4, height - STATUS_BAR_HEIGHT)


def click_and_type(p, display, window, x, y, text):
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "End")
    for _ in range(12):
        xdotool(display, "key", "--window", window, "BackSpace")
    xdotool(display, "type", "--window", window, text)
    p.wait_idle(seen)


def wait_orders(table, wanted):
    deadline = time.time() + 30
    rows = read_table(table)
    while not wanted(rows) and time.time() < deadline:
        time.sleep(0.3)
        rows = read_table(table)
    return rows


def run_panel_case(program, display, work):
    os.makedirs(work)
    for name in ("Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(FIXTURES, name), work)
    append_records(os.path.join(work, "Customers.dbf"), CUSTOMERS)
    orders_table = os.path.join(work, "Orders.dbf")
    append_records(orders_table, ORDERS)
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, "Customers.dbf")])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(0.5)
    plain = settled_shot(display, window, work, "plain")
    join_orders(p, display, window, work)
    add_repeating_panel(p, display, window, work, 4)
    png = os.path.join(work, "customer1.png")
    width, height, _ = screenshot(display, window, png)
    plain_rows = len(value_rows(plain, width, height))
    # Customer 1's three orders show below its own values.
    first = shot_until(display, window, png, lambda shown: len(value_rows(shown, width, height)) >= plain_rows + 3)
    rows1 = value_rows(first, width, height)
    if len(rows1) != plain_rows + 3:
        fail(f"customer 1 shows {len(rows1)} rows of values, not its {plain_rows} and three orders "
             f"(see {png}):\n{p.errors()}")
    # File > Print: the printed form shows the same three rows, in order.
    print_form(p, display, window)
    amounts = ("11.00", "33.00", "55.00")
    pdf, text = printed_text(printed, p, lambda text: all(a in text for a in amounts))
    lines = [next((i for i, line in enumerate(text.splitlines()) if a in line), -1) for a in amounts]
    if -1 in lines or lines != sorted(set(lines)):
        fail(f"the printed form ({pdf}) does not show customer 1's orders row under row:\n{text}")
    # Records > Next Record: customer 2 with its two orders.
    seen = idle_count(p.idle_file)
    p.keys(display, window, "alt+r", "x")
    png2 = os.path.join(work, "customer2.png")
    second = shot_until(display, window, png2, lambda shown: len(value_rows(shown, width, height)) == plain_rows + 2)
    rows2 = value_rows(second, width, height)
    if len(rows2) != plain_rows + 2:
        fail(f"customer 2 shows {len(rows2)} rows of values, not its {plain_rows} and two orders "
             f"(see {png2}):\n{p.errors()}")
    # The panel's rows are a row's height apart: the empty row lies one
    # further below the last.
    order_rows = rows1[plain_rows:]
    pitch = order_rows[1][0] - order_rows[0][0]
    second_row = rows2[plain_rows + 1]
    left = next((x for x in range(60, width * 2 // 3) if any(
        max(second[3 * (y * width + x):3 * (y * width + x) + 3]) < 80 for y in range(second_row[0], second_row[1] + 1))),
        None)
    if left is None or pitch <= 0:
        fail(f"no value in customer 2's second order row (see {png2}):\n{p.errors()}")
    x, y = left + 10, (second_row[0] + second_row[1]) // 2
    click_and_type(p, display, window, x, y, "999")
    # Tab past the row's last field: the focus moves to the row below, the
    # empty one (the change above written first).
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "Tab")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "type", "3")
    p.wait_idle(seen)
    wait_orders(orders_table, lambda rows: any(int(r["Total"] or 0) == 999 for r in rows))
    if not any(int(r["Total"] or 0) == 999 for r in read_table(orders_table)):
        fail(f"Tab out of the edited row did not write its order:\n{p.errors()}")
    # Help > About and its OK: the keys go back to the field being typed in.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(HELP_MENU[0]), str(HELP_MENU[1]))
    xdotool(display, "click", "1")
    time.sleep(0.5)
    xdotool(display, "key", "a")
    about = wait_window(display, "About", "the About box")
    p.wait_idle(seen)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", about)
    press_closing_key(display, "Return")
    wait_window_gone(display, about, "the About box")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "type", "1")
    p.wait_idle(seen)
    settled_shot(display, window, work, "typed")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    settled_shot(display, window, work, "entered")
    rows = wait_orders(orders_table, lambda rows: len(rows) == 8)
    # The first row's order (222) deleted through Records > Delete Record
    # while its field has the focus: that order alone goes, after Yes.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(rows2[plain_rows][0] + 2))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    settled_shot(display, window, work, "before_delete")
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(RECORDS_MENU[0]), str(RECORDS_MENU[1]))
    xdotool(display, "click", "1")
    time.sleep(0.5)
    before = shown_windows(display)  # the menu among them
    xdotool(display, "key", "d")
    question = wait_new_window(display, before, "the question of Delete Record")
    p.wait_idle(seen)
    xdotool(display, "windowfocus", "--sync", question)
    press_closing_key(display, "y")
    wait_for(lambda: sum(deleted_flags(orders_table)) == 1)
    if deleted_flags(orders_table) != [i == 1 for i in range(8)]:
        fail(f"Delete Record in the first order row deleted {deleted_flags(orders_table)}, not the order of "
             f"222 alone:\n{p.errors()}")
    exit_without_saving(p, display, window)
    rows = [(int(r["Id"] or 0), int(r["CustId"] or 0), int(r["Total"] or 0)) for r in read_table(orders_table)]
    changed = [r for r in rows if r[2] == 999]
    added = [r for r in rows if r[2] == 31]
    if changed != [(6, 2, 999)]:
        fail(f"the orders after the edit are {rows}: customer 2's second order does not hold 999")
    if len(added) != 1 or added[0][1] != 2:
        fail(f"the orders after the edit are {rows}: no new order of 31 for customer 2")
    others = [r for r in rows if r not in changed and r not in added]
    if sorted(others) != sorted(o for o in ORDERS if o[0] not in (2, 6)):
        fail(f"the orders after the edit are {rows}: other orders changed")
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    run_cases("e2e_repeating_panel_test.py", "kestrane-panel-", [("panel", run_panel_case)], with_samples=False)


if __name__ == "__main__":
    main()
