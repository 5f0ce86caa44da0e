count = 0
for _ in range(100):
    flags = [True] * 10000
    count = 0
    for i in range(2, 10000):
        if flags[i]:
            count += 1
            for j in range(i + i, 10000, i):
                flags[j] = False
print(count)
