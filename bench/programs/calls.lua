local function mix(a, b)
  return (a * 3 + b) % 1000
end
local s = 0
for i = 1, 1000 do
  for j = 1, 1000 do
    s = (s + mix(i, j)) % 1000003
  end
end
print(s)
