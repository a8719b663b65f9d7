#!/usr/bin/python3
"""End-to-end test of a PostgreSQL table shared by two users of the real program.

    e2e_shared_test.py PROGRAM

Starts a private PostgreSQL cluster (initdb into a new directory under /tmp,
the server on a Unix socket there, no TCP port; as the user "postgres" when
run as root), makes the login "clerk" and a table CUSTOMERS with a primary
key, and names the server as the data source "kst pg" in each program's
ODBC.INI (its settings directory). Two instances of the program, each on an
X server of its own, take File > Open, the type "PostgreSQL (ODBC)", the
data source in the Servers box, the login dialog with the user and password
typed, the name typed into the name field (Alt+N) and OK: both show the
first customer's form. The second user begins a change of NAME (the record
as it is on the server is read when the change begins); meanwhile the first
changes the same NAME and presses Enter: psql reads the new name. When the
second presses Enter, the program answers with a message box (the record was
changed by another user), and psql still reads the first user's name. Both
end through File > Exit. Skips (exit code 77) only when the PostgreSQL
server or its ODBC driver is not installed.
"""

import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import IDLE_TIMEOUT, check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, dialog_layout, exit_through_menu, frame_window, press_closing_key, settled_shot,  # noqa: E402
                      shown_windows, value_bands, wait_for, wait_window, wait_window_gone, window_area)

SKIP = 77
PG_ODBC = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so"
SUPERUSER = "kestrane"
USER = "clerk"
PASSWORD = "Tr0ub;4dor&3"
SOURCE = "kst pg"
FIRST_NAME = "Smith & Sons"
NAME_A = "Ashdown"
NAME_B = "Brightwell"
# The open dialog (template 32738 in kestrane/res/kestrane_files.rc) in
# dialog units: its size and the middle of the Servers box (124).
OPEN_UNITS = (264, 168)
SERVER_BOX = (156, 22)


def server_bin():
    """The directory of initdb, pg_ctl and postgres: along PATH, else the
    newest of Debian's /usr/lib/postgresql/<version>/bin."""
    for d in os.environ.get("PATH", "").split(":"):
        if d and all(os.access(os.path.join(d, t), os.X_OK) for t in ("initdb", "pg_ctl", "postgres")):
            return d
    found = [d for d in glob.glob("/usr/lib/postgresql/*/bin") if os.access(os.path.join(d, "pg_ctl"), os.X_OK)]
    found.sort(key=lambda d: int(d.split("/")[4]) if d.split("/")[4].isdigit() else 0)
    return found[-1] if found else None


class Cluster:
    """The private server: started by start(), stopped and removed by stop()."""

    def __init__(self, bin_dir):
        self.bin = bin_dir
        self.run_as = []
        self.dir = tempfile.mkdtemp(prefix="kst-pg-e2e-", dir="/tmp")
        if os.geteuid() == 0:
            # The server refuses to run as root.
            owner = pwd.getpwnam("postgres")
            os.chown(self.dir, owner.pw_uid, owner.pw_gid)
            self.run_as = ["runuser", "-u", "postgres", "--"]
            self.owner = owner
        else:
            self.owner = None
        self.started = False

    def command(self, args, **kwargs):
        return subprocess.run(self.run_as + args, capture_output=True, text=True, **kwargs)

    def start(self):
        pwfile = os.path.join(self.dir, "pw")
        with open(pwfile, "w") as f:
            f.write(PASSWORD + "\n")
        if self.owner:
            os.chown(pwfile, self.owner.pw_uid, self.owner.pw_gid)
        r = self.command([f"{self.bin}/initdb", "-N", "-D", f"{self.dir}/data", "-U", SUPERUSER, "-A",
                          "scram-sha-256", "-E", "UTF8", "--locale=C", f"--pwfile={pwfile}"])
        os.remove(pwfile)
        if r.returncode != 0:
            fail(f"initdb failed: {r.stdout}{r.stderr}")
        r = self.command([f"{self.bin}/pg_ctl", "-w", "-D", f"{self.dir}/data", "-l", f"{self.dir}/server.log", "-o",
                          f"-k {self.dir} -c listen_addresses='' -c fsync=off", "start"])
        if r.returncode != 0:
            fail(f"pg_ctl start failed: {r.stdout}{r.stderr}")
        self.started = True
        # The password is set with the statement log off.
        self.psql(f"CREATE ROLE {USER} LOGIN PASSWORD '{PASSWORD}'; ALTER SCHEMA public OWNER TO {USER}",
                  user=SUPERUSER)

    def psql(self, sql, user=USER):
        env = dict(os.environ, PGPASSWORD=PASSWORD)
        r = subprocess.run(["psql", "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-h", self.dir, "-U", user, "-d",
                            "postgres", "-c", sql], capture_output=True, text=True, env=env)
        if r.returncode != 0:
            fail(f"psql failed on {sql!r}: {r.stderr}")
        return r.stdout.rstrip("\n")

    def stop(self):
        if self.started:
            self.command([f"{self.bin}/pg_ctl", "-w", "-m", "fast", "-D", f"{self.dir}/data", "stop"])
        shutil.rmtree(self.dir, ignore_errors=True)


def write_odbc_ini(settings, cluster):
    """The server as the data source SOURCE of the program's ODBC.INI; no
    login in it."""
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "ODBC.INI"), "w") as f:
        f.write(f"[{SOURCE}]\nDriver={PG_ODBC}\nServername={cluster.dir}\nPort=5432\nDatabase=postgres\n"
                "BoolsAsChar=0\n")


def start_program(program, display, work, cluster):
    os.makedirs(work, exist_ok=True)
    write_odbc_ini(os.path.join(work, "settings"), cluster)
    saved = {k: os.environ.pop(k) for k in ("ODBCINI", "ODBCSYSINI") if k in os.environ}
    try:
        p = Program(program, display, work, [])
    finally:
        os.environ.update(saved)
    p.wait_idle()
    return p, frame_window(display)


def focused_keys(display, window, *keys):
    xdotool(display, "windowfocus", "--sync", window)
    for key in keys:
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)


def open_server_table(p, display, window, table):
    """File > Open, the PostgreSQL type, the data source from the Servers
    box, the login typed, the table's name and OK; the form's value rows."""
    seen = idle_count(p.idle_file)
    focused_keys(display, window, "alt+f", "o")
    dialog = wait_window(display, "^Open$", "the Open dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    # The type box: "p" picks the first type beginning with it.
    focused_keys(display, dialog, "alt+t", "p")
    time.sleep(0.5)
    # The Servers box lists the data sources of the kind: a click drops
    # it, Down and Return choose the first, which connects through the
    # login dialog.
    screenshot(display, dialog, os.path.join(p.work, "open_type.png"))
    at, _ = dialog_layout(display, dialog, *OPEN_UNITS)
    x, y = at(*SERVER_BOX)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, str(x), str(y))
    xdotool(display, "click", "1")
    time.sleep(0.5)
    screenshot(display, dialog, os.path.join(p.work, "open_servers.png"))
    xdotool(display, "key", "Down")
    time.sleep(0.3)
    xdotool(display, "key", "Return")
    login = wait_window(display, "^Connect$", "the login dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    focused_keys(display, login, "alt+u")
    xdotool(display, "type", "--window", login, USER)
    focused_keys(display, login, "alt+p")
    xdotool(display, "type", "--window", login, PASSWORD)
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", login, "Return")
    wait_window_gone(display, login, "the login dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    # The login's tables are listed; the name typed and OK open the table.
    focused_keys(display, dialog, "alt+n")
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 40))
    xdotool(display, "type", "--window", dialog, table)
    screenshot(display, dialog, os.path.join(p.work, "open_table.png"))
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", dialog, "Return")
    wait_window_gone(display, dialog, "the Open dialog")
    p.wait_idle(seen)
    width, height, _ = screenshot(display, window, os.path.join(p.work, "opened.png"))
    shown = settled_shot(display, window, p.work, "opened", lambda s: len(value_bands(s, width, height)) >= 3)
    bands = value_bands(shown, width, height)
    if len(bands) < 3:
        fail(f"the form shows no ID, NAME and TOWN values (see {p.work}/opened.png):\n{p.errors()}")
    return width, bands


def type_name(p, display, window, bands, name):
    """A click into NAME's value (the change begins), the old name erased
    and the new one typed."""
    y = sum(bands[1]) // 2
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, "200", str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "key", "--window", window, "End")
    for _ in range(40):
        xdotool(display, "key", "--window", window, "BackSpace")
    xdotool(display, "type", "--window", window, name)
    time.sleep(0.3)


def press_enter(p, display, window):
    """Enter: the change is written."""
    xdotool(display, "key", "--window", window, "Return")


def wait_box(p, display, frame):
    """The message box the program shows beside its frame, or None."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        shown = [w for w in shown_windows(display) if w != frame and xdotool(display, "getwindowname", w)[1].strip()]
        if shown:
            return min(shown, key=lambda w: window_area(display, w))
        time.sleep(0.2)
    return None


def exit_program(p, display, window):
    """File > Exit; should the program ask whether to save the untitled
    document, No. The program ends with exit code 0."""
    exit_through_menu(display, window)
    deadline = time.time() + IDLE_TIMEOUT
    while p.proc.poll() is None and time.time() < deadline:
        asked = [w for w in shown_windows(display) if w != window and xdotool(display, "getwindowname", w)[1].strip()]
        if asked:
            xdotool(display, "windowfocus", "--sync", asked[0])
            press_closing_key(display, "n")
        time.sleep(0.3)
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_shared_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    bin_dir = server_bin()
    if not bin_dir or shutil.which("psql") is None:
        print("SKIP: no PostgreSQL server or psql: install postgresql and postgresql-client (scripts/deps)")
        sys.exit(SKIP)
    if not os.path.exists(PG_ODBC):
        print(f"SKIP: no PostgreSQL ODBC driver {PG_ODBC}: install odbc-postgresql (scripts/deps)")
        sys.exit(SKIP)
    if os.geteuid() == 0:
        try:
            pwd.getpwnam("postgres")
        except KeyError:
            fail("no user postgres to run the server as: install the package postgresql (scripts/deps)")
    cluster = Cluster(bin_dir)
    servers, programs = [], []
    work = tempfile.mkdtemp(prefix="kst-e2e-shared-")
    print(f"work: {work}")
    try:
        cluster.start()
        cluster.psql("CREATE TABLE customers (id integer PRIMARY KEY, name varchar(30), town varchar(20)); "
                     f"INSERT INTO customers VALUES (1, '{FIRST_NAME}', 'Dunmere'), (2, 'Jones', 'Harrow'), "
                     "(3, 'Smart', 'Dunmere')")
        for _ in range(2):
            servers.append(start_xvfb())
        displays = [d for _, d in servers]
        # Both users open the table and read the first customer.
        for i, display in enumerate(displays):
            p, window = start_program(program, display, os.path.join(work, f"user{i + 1}"), cluster)
            programs.append((p, window))
        opened = []
        for (p, window), display in zip(programs, displays):
            opened.append(open_server_table(p, display, window, "customers"))

        # The second user begins a change of the first customer's name.
        (pa, wa), (pb, wb) = programs
        type_name(pb, displays[1], wb, opened[1][1], NAME_B)

        # Meanwhile the first user's change of the same name reaches the
        # server.
        type_name(pa, displays[0], wa, opened[0][1], NAME_A)
        press_enter(pa, displays[0], wa)
        pa.wait_idle(0)
        if not wait_for(lambda: cluster.psql("SELECT name FROM customers WHERE id = 1") == NAME_A):
            fail(f"Enter did not write the first user's name: "
                 f"{cluster.psql('SELECT name FROM customers WHERE id = 1')!r}\n{pa.errors()}")

        # The second user's change of the same name meets the first one's.
        press_enter(pb, displays[1], wb)
        box = wait_box(pb, displays[1], wb)
        if box is None:
            fail(f"the second user's change was not refused with a message; the server holds "
                 f"{cluster.psql('SELECT name FROM customers WHERE id = 1')!r}\n{pb.errors()}")
        png = os.path.join(pb.work, "changed.png")
        width, height, pixels = screenshot(displays[1], box, png)
        if width < 150 or sum(1 for i in range(0, len(pixels), 3) if max(pixels[i:i + 3]) < 60) < 150:
            fail(f"the message box shows no text ({width} x {height}, see {png})")
        xdotool(displays[1], "windowfocus", "--sync", box)
        xdotool(displays[1], "key", "Return")
        wait_window_gone(displays[1], box, "the message box")
        time.sleep(1)
        stored = cluster.psql("SELECT id, name, town FROM customers ORDER BY id")
        expected = f"1|{NAME_A}|Dunmere\n2|Jones|Harrow\n3|Smart|Dunmere"
        if stored != expected:
            fail(f"the server holds {stored!r}, not {expected!r}")

        # The second user's edit is dropped (Escape), and both end.
        xdotool(displays[1], "key", "--window", wb, "Escape")
        time.sleep(0.5)
        for (p, window), display in zip(programs, displays):
            exit_program(p, display, window)
        programs = []
        stored = cluster.psql("SELECT id, name, town FROM customers ORDER BY id")
        if stored != expected:
            fail(f"after the programs ended the server holds {stored!r}, not {expected!r}")
        print("ok: two users shared a PostgreSQL table; the second change was refused")
    finally:
        for p, _ in programs:
            if p.proc.poll() is None:
                p.proc.kill()
                p.proc.wait()
        for xvfb, _ in servers:
            stop_xvfb(xvfb)
        cluster.stop()
        if not os.environ.get("KST_E2E_KEEP"):
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
