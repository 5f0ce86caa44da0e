# The same 100 000 moves drawn as one-pixel lines into an in-memory 1000 x 1000 bitmap.
import math

W = H = 1000
image = bytearray(W * H)


def line(x0, y0, x1, y1):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx = 1 if x0 < x1 else -1
    sy = 1 if y0 < y1 else -1
    err = dx + dy
    while True:
        if 0 <= x0 < W and 0 <= y0 < H:
            image[y0 * W + x0] = 1
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


x, y, d = 500, 500, 0
for i in range(1, 100001):
    n = i % 400
    t = d * 2 * math.pi / 360
    nx, ny = x + round(math.sin(t) * n), y - round(math.cos(t) * n)
    line(x, y, nx, ny)
    x, y = nx, ny
    d = (d + 89) % 360
print("done")
