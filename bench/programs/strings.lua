local base = string.rep("the quick brown fox jumps over the lazy dog ", 3)
local needle, upper = "lazy", "DOG"
local found = 0
for i = 1, 200000 do
  local a, b = i % 100, i % 50
  found = found + (string.find(string.sub(base, a + 1, a + 60), needle, 1, true) or 0)
                + (string.find(string.upper(string.sub(base, b + 1, b + 60)), upper, 1, true) or 0)
end
print(found)
