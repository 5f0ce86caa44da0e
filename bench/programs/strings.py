base = "the quick brown fox jumps over the lazy dog " * 3
needle, upper = "lazy", "DOG"
found = 0
for i in range(1, 200001):
    a = i % 100
    b = i % 50
    found += base[a:a + 60].find(needle) + 1 + base[b:b + 60].upper().find(upper) + 1
print(found)
