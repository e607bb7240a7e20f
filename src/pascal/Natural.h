// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pascal::format {

// An unsigned integer of any length, in 32-bit limbs, lowest first, with no
// zero limb on top: enough to hold a power of ten exactly and to spell a
// binary fraction in decimal.
class Natural
{
public:
    Natural() = default;
    explicit Natural(std::uint64_t value)
    {
        // Zero pushes no limb and so stays the empty vector; 2^32 becomes the limbs 0, 1.
        for (; value != 0; value >>= 32)
            limbs.push_back(static_cast<std::uint32_t>(value));
    }

    bool isZero() const { return limbs.empty(); }

    // Limbs below the top count 32 bits each, the top one only up to its highest set bit: limbs 0,
    // 1 give 33. Zero gives 0.
    int bitLength() const
    {
        if (limbs.empty())
            return 0;
        int bits = static_cast<int>(limbs.size() - 1) * 32;
        for (std::uint32_t top = limbs.back(); top != 0; top >>= 1)
            ++bits;
        return bits;
    }

    // Bits above the top limb read as 0; the index must not be negative.
    bool bit(int index) const
    {
        const auto limb = static_cast<std::size_t>(index / 32);
        return limb < limbs.size() && ((limbs[limb] >> (index % 32)) & 1U) != 0;
    }

    std::uint32_t lowLimb() const { return limbs.empty() ? 0 : limbs.front(); }

    // *this = *this * factor + addend
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0)
    {
        // The 64-bit carry cannot overflow: the largest limb times the largest factor plus a
        // 32-bit carry is 2^64 - 2^32. On zero the loop does nothing and the addend alone becomes
        // the lowest limb.
        std::uint64_t carry = addend;
        for (auto &limb : limbs) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs.push_back(static_cast<std::uint32_t>(carry));
        // Needed for a factor of 0, which leaves zero limbs on top.
        trim();
    }

    // *this /= divisor; the remainder is returned.
    std::uint32_t divide(std::uint32_t divisor)
    {
        // Long division from the top limb down. The remainder stays below the divisor, so each
        // quotient fits in 32 bits: 2^32 by 10 gives 0 remainder 1 at the top, then 429496729
        // remainder 6. The divisor must not be 0.
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void shiftLeft(int bits)
    {
        if (limbs.empty() || bits == 0)
            return;
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        limbs.insert(limbs.begin(), whole, 0);
        // A part of 0 is skipped because shifting a 32-bit limb by 32 is undefined. Shifting 1
        // left by 33 inserts one zero limb and then shifts by 1, giving limbs 0, 2.
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = whole; i < limbs.size(); ++i) {
                const std::uint32_t limb = limbs[i];
                limbs[i] = (limb << part) | carry;
                carry = limb >> (32 - part);
            }
            if (carry != 0)
                limbs.push_back(carry);
        }
    }

    void shiftRight(int bits)
    {
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        // Every bit is shifted out, so the result is zero; bits dropped at the bottom are never
        // rounded.
        if (whole >= limbs.size()) {
            limbs.clear();
            return;
        }
        limbs.erase(limbs.begin(), limbs.begin() + static_cast<std::ptrdiff_t>(whole));
        if (part != 0) {
            for (std::size_t i = 0; i < limbs.size(); ++i) {
                // Going upward, the limb above is still unshifted when its low bits are taken.
                const std::uint32_t above = i + 1 < limbs.size() ? limbs[i + 1] : 0;
                limbs[i] = (limbs[i] >> part) | (above << (32 - part));
            }
        }
        trim();
    }

    // Keeps the lowest `bits` bits.
    void keepLow(int bits)
    {
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        if (whole >= limbs.size())
            return;
        // Cannot grow the number, since whole is below the size here. For 40 bits, two limbs stay
        // and the upper one is masked to 8 bits.
        limbs.resize(whole + (part != 0 ? 1 : 0));
        if (part != 0)
            limbs.back() &= (1U << part) - 1U;
        trim();
    }

    int compare(const Natural &other) const
    {
        // More limbs means a larger number only because no top limb is zero; without trim this
        // shortcut would be wrong.
        if (limbs.size() != other.limbs.size())
            return limbs.size() < other.limbs.size() ? -1 : 1;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            if (limbs[i] != other.limbs[i])
                return limbs[i] < other.limbs[i] ? -1 : 1;
        }
        return 0;
    }

    void add(const Natural &other)
    {
        if (limbs.size() < other.limbs.size())
            limbs.resize(other.limbs.size(), 0);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            carry += limbs[i];
            if (i < other.limbs.size())
                carry += other.limbs[i];
            limbs[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        // No trim is needed: if the top limb wraps to zero, this carry goes above it.
        if (carry != 0)
            limbs.push_back(static_cast<std::uint32_t>(carry));
    }

    // *this -= other, where other <= *this.
    void subtract(const Natural &other)
    {
        // Signed, so that a limb going below zero shows as negative and takes 2^32 from the next
        // one. With a larger other, the last borrow would be lost and the result wrong.
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            std::int64_t current = static_cast<std::int64_t>(limbs[i]) - borrow;
            if (i < other.limbs.size())
                current -= other.limbs[i];
            borrow = current < 0 ? 1 : 0;
            limbs[i] = static_cast<std::uint32_t>(current + (borrow << 32));
        }
        trim();
    }

    Natural times(const Natural &other) const
    {
        Natural product;
        if (isZero() || other.isZero())
            return product;
        product.limbs.assign(limbs.size() + other.limbs.size(), 0);
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < other.limbs.size(); ++j) {
                // Product, limb already there and carry add up to at most 2^64 - 1, so the sum
                // just fits.
                carry +=
                    static_cast<std::uint64_t>(limbs[i]) * other.limbs[j] + product.limbs[i + j];
                product.limbs[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            // Earlier rows end one limb lower, so this slot is still 0 and can be assigned rather
            // than added to.
            product.limbs[i + other.limbs.size()] = static_cast<std::uint32_t>(carry);
        }
        product.trim();
        return product;
    }

    static Natural powerOfTen(int exponent)
    {
        // Multiplies by 10^9, the largest power of ten in a 32-bit limb, while it can: exponent 20
        // takes two such steps and two by 10. An exponent of 0 or less gives 1.
        Natural power(1);
        for (; exponent >= 9; exponent -= 9)
            power.multiplyAdd(1000000000U);
        for (; exponent > 0; --exponent)
            power.multiplyAdd(10U);
        return power;
    }

private:
    // Restores the rule that isZero, bitLength and compare rely on; whatever can leave a zero limb
    // on top must end with it.
    void trim()
    {
        while (!limbs.empty() && limbs.back() == 0)
            limbs.pop_back();
    }

    std::vector<std::uint32_t> limbs;
};

} // namespace pascal::format
