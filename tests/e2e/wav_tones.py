"""Measures the tones in a WAV file the WAV speaker wrote.

Prints one line per stretch of sound (stretches are parted by at least 5 ms
of silence): its start and length in milliseconds, then the frequency of
each piece of it whose pitch stays the same, with that piece's length:
    start_ms length_ms freq_hz:length_ms freq_hz:length_ms ...
"""
import sys
import wave
import array


def stretches(samples, rate, gap_ms=5.0):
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


def pieces(samples, begin, end, rate):
    """Splits a stretch where the period changes by more than 5 %."""
    cross = rising_crossings(samples, begin, end)
    if len(cross) < 2:
        return [(0.0, (end - begin) * 1000 / rate)]
    result = []
    piece_start, periods = begin, []
    for a, b in zip(cross, cross[1:]):
        period = b - a
        if periods and abs(period - sum(periods) / len(periods)) > 0.05 * sum(periods) / len(periods):
            result.append((rate * len(periods) / sum(periods), (a - piece_start) * 1000 / rate))
            piece_start, periods = a, []
        periods.append(period)
    result.append((rate * len(periods) / sum(periods), (end - piece_start) * 1000 / rate))
    return result


def main(path):
    with wave.open(path, "rb") as wav:
        assert wav.getnchannels() == 1 and wav.getsampwidth() == 2, "16-bit mono expected"
        rate = wav.getframerate()
        samples = array.array("h", wav.readframes(wav.getnframes()))
    for begin, end in stretches(samples, rate):
        parts = " ".join("%.1f:%.2f" % (freq, length) for freq, length in pieces(samples, begin, end, rate))
        print("%.2f %.2f %s" % (begin * 1000 / rate, (end - begin) * 1000 / rate, parts))


if __name__ == "__main__":
    main(sys.argv[1])
