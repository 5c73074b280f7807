#pragma once

// Arrays indexed from 1, as every table of the fit is numbered: terms 1 … 15,
// packed positions 1 … 120, observations 1 … n, table columns 1 … 3.
// Access is checked in debug and sanitizer builds; a release build trusts the
// loop bounds, which the engine derives from the array sizes themselves.

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace polyfit {

// A table of fixed size N, indexed 1 … N.
template <typename T, std::size_t N>
class OneBasedArray {
  public:
    static constexpr std::size_t kSize = N;

    constexpr T& operator()(std::size_t i) {
        assert(i >= 1 && i <= N);
        return data_[i - 1];
    }
    constexpr const T& operator()(std::size_t i) const {
        assert(i >= 1 && i <= N);
        return data_[i - 1];
    }
    constexpr void fill(const T& value) { data_.fill(value); }
    static constexpr std::size_t size() { return N; }
    friend bool operator==(const OneBasedArray&, const OneBasedArray&) = default;

  private:
    std::array<T, N> data_{};
};

// A per-observation array, indexed 1 … size(): sized once per run, never
// grown while it is filled.
template <typename T>
class OneBasedVector {
  public:
    OneBasedVector() = default;
    OneBasedVector(std::size_t n, const T& value) : data_(n, value) {}
    explicit OneBasedVector(std::vector<T>&& values) : data_(std::move(values)) {}

    T& operator()(std::size_t i) {
        assert(i >= 1 && i <= data_.size());
        return data_[i - 1];
    }
    const T& operator()(std::size_t i) const {
        assert(i >= 1 && i <= data_.size());
        return data_[i - 1];
    }
    std::size_t size() const { return data_.size(); }
    void fill(const T& value) { data_.assign(data_.size(), value); }
    friend bool operator==(const OneBasedVector&, const OneBasedVector&) = default;

  private:
    std::vector<T> data_;
};

// The observation table: rows 1 … n, columns 1 … 2 or 1 … 3, stored by rows.
class ObservationMatrix {
  public:
    ObservationMatrix() = default;
    ObservationMatrix(std::size_t rows, std::size_t columns)
        : rows_(rows), columns_(columns), data_(rows * columns, 0.0) {}
    // Takes over values already laid out by rows, `columns` to a row.
    ObservationMatrix(std::vector<double>&& values, std::size_t columns)
        : rows_(values.size() / columns), columns_(columns), data_(std::move(values)) {
        assert(data_.size() == rows_ * columns_);
    }

    double& operator()(std::size_t row, std::size_t column) {
        assert(row >= 1 && row <= rows_ && column >= 1 && column <= columns_);
        return data_[(row - 1) * columns_ + (column - 1)];
    }
    double operator()(std::size_t row, std::size_t column) const {
        assert(row >= 1 && row <= rows_ && column >= 1 && column <= columns_);
        return data_[(row - 1) * columns_ + (column - 1)];
    }
    std::size_t rows() const { return rows_; }
    std::size_t columns() const { return columns_; }
    friend bool operator==(const ObservationMatrix&, const ObservationMatrix&) = default;

  private:
    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    std::vector<double> data_;
};

}  // namespace polyfit
