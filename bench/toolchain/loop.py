# The same loop as loop.tvk, for comparison.


def step(x):
    return (x * 3 + 7) % 1000


def main():
    total = 0
    counter = 0
    while counter < 10000000:
        total = total + step(counter)
        counter = counter + 1
    print(total)


main()
