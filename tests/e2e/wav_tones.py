"""Measures the tones in a WAV file the WAV speaker wrote.

Prints one line per stretch of sound (stretches are parted by at least
20 ms of silence): its start and how long it sounds in milliseconds, then
the frequency of each piece of it whose pitch stays the same, with how long
that piece sounds:
    start_ms sounding_ms freq_hz:sounding_ms freq_hz:sounding_ms ...
Lengths count sounding samples only, so the short silences between tones
that follow each other (a tone starts when the program wakes after the one
before, a little late on a busy machine) do not add to them.
"""
import sys
import wave
import array


def stretches(samples, rate, gap_ms=20.0):
    gap = int(rate * gap_ms / 1000)
    result, start, last = [], None, None
    for i, value in enumerate(samples):
        if value != 0:
            if start is None:
                start = i
            elif i - last > gap:
                result.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        result.append((start, last + 1))
    return result


def rising_crossings(samples, begin, end):
    """Positions where the square wave goes from low to high."""
    crossings = []
    for i in range(begin + 1, end):
        if samples[i - 1] <= 0 < samples[i]:
            crossings.append(i)
    return crossings


def sounding_ms(samples, begin, end, rate):
    return sum(1 for i in range(begin, end) if samples[i] != 0) * 1000 / rate


def silent_between(samples, a, b, run=4):
    """Whether `run` or more zero samples in a row lie between a and b."""
    zeros = 0
    for i in range(a, b):
        zeros = zeros + 1 if samples[i] == 0 else 0
        if zeros >= run:
            return True
    return False


def pieces(samples, begin, end, rate):
    """Splits a stretch where the period changes by more than 5 % or where
    it falls silent for a moment (between two tones); a period that spans
    such a silence is not measured."""
    cross = rising_crossings(samples, begin, end)
    result = []
    piece_start, periods = begin, []

    def close(at):
        if periods:
            result.append((rate * len(periods) / sum(periods), sounding_ms(samples, piece_start, at, rate)))

    for a, b in zip(cross, cross[1:]):
        period = b - a
        if silent_between(samples, a, b):
            close(b)
            piece_start, periods = b, []
            continue
        mean = sum(periods) / len(periods) if periods else period
        if abs(period - mean) > 0.05 * mean:
            close(a)
            piece_start, periods = a, []
        periods.append(period)
    close(end)
    return result or [(0.0, sounding_ms(samples, begin, end, rate))]


def main(path):
    with wave.open(path, "rb") as wav:
        assert wav.getnchannels() == 1 and wav.getsampwidth() == 2, "16-bit mono expected"
        rate = wav.getframerate()
        samples = array.array("h", wav.readframes(wav.getnframes()))
    for begin, end in stretches(samples, rate):
        parts = " ".join("%.1f:%.2f" % (freq, length) for freq, length in pieces(samples, begin, end, rate))
        print("%.2f %.2f %s" % (begin * 1000 / rate, sounding_ms(samples, begin, end, rate), parts))


if __name__ == "__main__":
    main(sys.argv[1])
