#!/usr/bin/python3
"""Small X11 helpers for the real-window test, on Debian's python3-xlib.

  xhelper.py screenshot FILE.png   the whole screen as a PNG
  xhelper.py close WINDOW_ID       ask a window to close, as a window manager would
  xhelper.py count-color FILE.png RRGGBB X Y W H TOLERANCE
                                   how many pixels of the rectangle are within
                                   TOLERANCE (per channel) of the colour
  xhelper.py same-area FILE1.png FILE2.png X Y W H
                                   exit 0 when the rectangle is the same in both
  xhelper.py column X Y0 Y1        the colour (RRGGBB) of each pixel from (X, Y0) down to (X, Y1 - 1)
  xhelper.py row Y X0 X1           the colour (RRGGBB) of each pixel from (X0, Y) right to (X1 - 1, Y)
  xhelper.py region X Y W H RRGGBB...
                                   a digest of the screen rectangle, then for each colour
                                   how many of its pixels are that colour (each channel
                                   within 24), all on one line
  xhelper.py clipboard             the clipboard's text (UTF-8), as an application pasting it gets it
  xhelper.py offer TEXT SECONDS    own the clipboard with TEXT, as a browser a learner copies from
                                   does, for SECONDS or until another program takes it; prints
                                   "ready" once it owns it
"""
import hashlib
import struct
import sys
import time
import zlib

from Xlib import X, Xatom, display, protocol


def screenshot(path):
    d = display.Display()
    root = d.screen().root
    geometry = root.get_geometry()
    width, height = geometry.width, geometry.height
    image = root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
    # 32-bit BGRX rows -> RGB rows, each behind a PNG filter byte.
    rows = bytearray()
    stride = width * 4
    for y in range(height):
        row = data[y * stride:(y + 1) * stride]
        rows.append(0)
        rgb = bytearray(width * 3)
        rgb[0::3] = row[2::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[0::4]
        rows += rgb

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def close(window_id):
    d = display.Display()
    window = d.create_resource_object("window", int(window_id))
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()


def read_png(path):
    """Width, height and RGB rows of a PNG written by screenshot (8-bit RGB)."""
    with open(path, "rb") as source:
        data = source.read()
    position = 8
    width = height = 0
    compressed = b""
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        payload = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", payload[:8])
        elif kind == b"IDAT":
            compressed += payload
        position += 12 + length
    raw = zlib.decompress(compressed)
    stride = width * 3
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = row[x - 3] if x >= 3 else 0
            up = previous[x]
            corner = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                best = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                row[x] = (row[x] + best[2]) & 0xFF
        rows.append(row)
        previous = row
    return width, height, rows


def count_color(path, color, x, y, w, h, tolerance):
    _, _, rows = read_png(path)
    red, green, blue = int(color[0:2], 16), int(color[2:4], 16), int(color[4:6], 16)
    count = 0
    for row in rows[y:y + h]:
        for column in range(x, x + w):
            r, g, b = row[3 * column], row[3 * column + 1], row[3 * column + 2]
            if abs(r - red) <= tolerance and abs(g - green) <= tolerance and abs(b - blue) <= tolerance:
                count += 1
    print(count)


def same_area(first, second, x, y, w, h):
    _, _, a = read_png(first)
    _, _, b = read_png(second)
    same = all(a[row][3 * x:3 * (x + w)] == b[row][3 * x:3 * (x + w)] for row in range(y, y + h))
    sys.exit(0 if same else 1)


def pixels(x, y, width, height):
    """The rectangle as rows of (r, g, b) byte triples, from 32-bit BGRX."""
    d = display.Display()
    image = d.screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
    rgb = bytearray(width * height * 3)
    rgb[0::3] = data[2::4]
    rgb[1::3] = data[1::4]
    rgb[2::3] = data[0::4]
    return bytes(rgb)


def column(x, y0, y1):
    rgb = pixels(int(x), int(y0), 1, int(y1) - int(y0))
    for i in range(len(rgb) // 3):
        print("%d %02X%02X%02X" % (int(y0) + i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]))


def row(y, x0, x1):
    rgb = pixels(int(x0), int(y), int(x1) - int(x0), 1)
    for i in range(len(rgb) // 3):
        print("%d %02X%02X%02X" % (int(x0) + i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]))


def region(x, y, width, height, *colours):
    rgb = pixels(int(x), int(y), int(width), int(height))
    counts = []
    for colour in colours:
        want = bytes.fromhex(colour)
        counts.append(sum(1 for i in range(0, len(rgb), 3)
                          if all(abs(rgb[i + c] - want[c]) <= 24 for c in range(3))))
    print(hashlib.md5(rgb).hexdigest(), *counts)


def clipboard():
    """Asks the clipboard's owner for its text and waits (at most 5 s) for the answer."""
    d = display.Display()
    screen = d.screen()
    window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)
    target = d.intern_atom("UTF8_STRING")
    slot = d.intern_atom("XHELPER_CLIPBOARD")
    window.convert_selection(d.intern_atom("CLIPBOARD"), target, slot, X.CurrentTime)
    d.flush()
    deadline = time.time() + 5
    while time.time() < deadline:
        while d.pending_events():
            event = d.next_event()
            if event.type != X.SelectionNotify:
                continue
            if event.property == X.NONE:
                sys.exit(1)
            value = window.get_full_property(slot, X.AnyPropertyType).value
            sys.stdout.write((value if isinstance(value, bytes) else bytes(value)).decode("utf-8"))
            return
        time.sleep(0.02)
    sys.exit(1)


def offer(text, seconds):
    """Owns the CLIPBOARD and answers the requests for its text."""
    d = display.Display()
    screen = d.screen()
    window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)
    selection = d.intern_atom("CLIPBOARD")
    targets = d.intern_atom("TARGETS")
    texts = (d.intern_atom("UTF8_STRING"), d.intern_atom("text/plain;charset=utf-8"))
    window.set_selection_owner(selection, X.CurrentTime)
    d.flush()
    if d.get_selection_owner(selection) != window:
        sys.exit(1)
    print("ready", flush=True)
    deadline = time.time() + float(seconds)
    while time.time() < deadline:
        while d.pending_events():
            event = d.next_event()
            if event.type == X.SelectionClear:
                return
            if event.type != X.SelectionRequest:
                continue
            slot = event.property if event.property != X.NONE else event.target
            if event.target == targets:
                event.requestor.change_property(slot, Xatom.ATOM, 32, [targets, *texts])
            elif event.target in texts:
                event.requestor.change_property(slot, event.target, 8, text.encode("utf-8"))
            else:
                slot = X.NONE
            event.requestor.send_event(protocol.event.SelectionNotify(
                time=event.time, requestor=event.requestor, selection=event.selection,
                target=event.target, property=slot))
            d.flush()
        time.sleep(0.02)


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "count-color":
        count_color(arguments[0], arguments[1], *(int(value) for value in arguments[2:7]))
    elif command == "same-area":
        same_area(arguments[0], arguments[1], *(int(value) for value in arguments[2:6]))
    else:
        {"screenshot": screenshot, "close": close, "column": column, "row": row, "region": region,
         "clipboard": clipboard, "offer": offer}[command](*arguments)
