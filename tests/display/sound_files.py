"""Sounds written sample by sample for the scenarios."""

import wave


def write_sound(path, seconds):
    """A stereo WAV file of a rising tone that repeats every 100 samples, `seconds` long."""
    with wave.open(path, "wb") as sound:
        sound.setnchannels(2)
        sound.setsampwidth(2)
        sound.setframerate(44100)
        block = b"".join(int((i * 655) - 32768).to_bytes(2, "little", signed=True) * 2 for i in range(100))
        sound.writeframes(block * (seconds * 441))
