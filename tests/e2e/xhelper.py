#!/usr/bin/python3
"""Small X11 helpers for the real-window test, on Debian's python3-xlib.

  xhelper.py screenshot FILE.png   the whole screen as a PNG
  xhelper.py close WINDOW_ID       ask a window to close, as a window manager would
  xhelper.py column X Y0 Y1        the colour (RRGGBB) of each pixel from (X, Y0) down to (X, Y1 - 1)
  xhelper.py region X Y W H RRGGBB...
                                   a digest of the screen rectangle, then for each colour
                                   how many of its pixels are that colour (each channel
                                   within 24), all on one line
"""
import hashlib
import struct
import sys
import zlib

from Xlib import X, display, protocol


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


def region(x, y, width, height, *colours):
    rgb = pixels(int(x), int(y), int(width), int(height))
    counts = []
    for colour in colours:
        want = bytes.fromhex(colour)
        counts.append(sum(1 for i in range(0, len(rgb), 3)
                          if all(abs(rgb[i + c] - want[c]) <= 24 for c in range(3))))
    print(hashlib.md5(rgb).hexdigest(), *counts)


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    {"screenshot": screenshot, "close": close, "column": column, "region": region}[command](*arguments)
