local count = 0
local flags = {}
for round = 1, 100 do
  for i = 0, 9999 do flags[i] = true end
  count = 0
  for i = 2, 9999 do
    if flags[i] then
      count = count + 1
      for j = i + i, 9999, i do flags[j] = false end
    end
  end
end
print(count)
