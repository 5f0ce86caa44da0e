def mix(a, b):
    return (a * 3 + b) % 1000

s = 0
for i in range(1, 1001):
    for j in range(1, 1001):
        s = (s + mix(i, j)) % 1000003
print(s)
