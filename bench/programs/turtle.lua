-- The same 100 000 moves drawn as one-pixel lines into an in-memory 1000 x 1000 bitmap.
local W, H = 1000, 1000
local image = {}
for i = 0, W * H - 1 do image[i] = 0 end

local function line(x0, y0, x1, y1)
  local dx, dy = math.abs(x1 - x0), -math.abs(y1 - y0)
  local sx = x0 < x1 and 1 or -1
  local sy = y0 < y1 and 1 or -1
  local err = dx + dy
  while true do
    if x0 >= 0 and x0 < W and y0 >= 0 and y0 < H then image[y0 * W + x0] = 1 end
    if x0 == x1 and y0 == y1 then return end
    local e2 = 2 * err
    if e2 >= dy then err = err + dy; x0 = x0 + sx end
    if e2 <= dx then err = err + dx; y0 = y0 + sy end
  end
end

local function round(v) return math.floor(v + 0.5) end

local x, y, d = 500, 500, 0
for i = 1, 100000 do
  local n = i % 400
  local t = d * 2 * math.pi / 360
  local nx, ny = x + round(math.sin(t) * n), y - round(math.cos(t) * n)
  line(x, y, nx, ny)
  x, y = nx, ny
  d = (d + 89) % 360
end
print("done")
