# The reference numbers of the statistics tests, made by R itself:
#
#   Rscript tests/stats/r_reference.R tests/data/stats > tests/data/stats/r_reference.txt
#
# Each line is "case key value …", every value with 17 significant digits
# ("NA" where R gives no number). A fit with a σ column is R's
# lm(..., weights = 1/σ²); a case marked absolute takes the σ as known:
# vcov/σ0², normal quantiles, standardized residuals and Cook's distances
# with 1 in place of σ0. The statistics test reads this file; a second test
# runs this script again and compares, so that the file stays R's.

args <- commandArgs(trailingOnly = TRUE)
folder <- if (length(args) > 0) args[1] else "tests/data/stats"

read_obs <- function(path) {
  lines <- readLines(path, encoding = "UTF-8")
  header <- trimws(strsplit(lines[2], ",")[[1]])
  iopt <- as.integer(header[1])
  sigma_column <- length(header) > 1
  rows <- list()
  for (line in lines[-(1:2)]) {
    v <- as.numeric(trimws(strsplit(line, ",")[[1]]))
    if (v[1] == 999) break
    rows[[length(rows) + 1]] <- v
  }
  m <- do.call(rbind, rows)
  two <- iopt == 2
  list(x = m[, 1], y = if (two) m[, 2] else m[, 2], obs = if (two) m[, 3] else m[, 2],
       sigma = if (sigma_column) m[, ncol(m)] else rep(1, nrow(m)), weighted = sigma_column)
}

# The columns of terms A1 … A15 of f(X, Y) = A1 + A2·X + A3·Y + A4·XY + A5·X² + …
term_column <- function(k, x, y) {
  switch(k, rep(1, length(x)), x, y, x * y, x^2, y^2, x^3, y^3, x^4, y^4, x^5, y^5, x^6, y^6,
         x^7)
}

# lm of the given terms: A1 as R's own intercept, so that R² is centred.
fit_terms <- function(d, terms) {
  frame <- data.frame(obs = d$obs)
  names <- character(0)
  for (k in terms[terms != 1]) {
    frame[[paste0("A", k)]] <- term_column(k, d$x, d$y)
    names <- c(names, paste0("A", k))
  }
  rhs <- if (length(names) > 0) paste(names, collapse = " + ") else "1"
  formula <- as.formula(paste("obs ~", if (1 %in% terms) rhs else paste("0 +", rhs)))
  w <- if (d$weighted) 1 / d$sigma^2 else NULL
  frame$w <- if (d$weighted) 1 / d$sigma^2 else rep(1, length(d$obs))
  if (d$weighted) lm(formula, data = frame, weights = w) else lm(formula, data = frame)
}

new_frame <- function(terms, x, y) {
  frame <- data.frame(row.names = 1)
  for (k in terms[terms != 1]) frame[[paste0("A", k)]] <- term_column(k, x, y)
  frame
}

say <- function(case, key, values) {
  text <- ifelse(is.na(values) | !is.finite(values), "NA", sprintf("%.17g", values))
  cat(case, key, text, "\n")
}

report <- function(case, file, terms, level = 0.95, absolute = FALSE, at = NULL) {
  d <- read_obs(file.path(folder, file))
  fit <- fit_terms(d, terms)
  s <- summary(fit)
  n <- length(d$obs)
  u <- length(terms)
  dof <- fit$df.residual
  sigma0 <- if (dof > 0) s$sigma else NA
  scale <- if (absolute) 1 else sigma0
  # Coefficients in term order (R puts its intercept first, as A1 is).
  value <- coef(fit)
  v <- vcov(fit)
  if (absolute) v <- v / s$sigma^2
  if (dof == 0 && !absolute) v[] <- NA
  sd <- sqrt(diag(v))
  t <- value / sd
  p <- if (absolute) 2 * pnorm(-abs(t)) else 2 * pt(-abs(t), dof)
  q <- if (absolute) qnorm(1 - (1 - level) / 2) else if (dof > 0) qt(1 - (1 - level) / 2, dof) else NA
  say(case, "value", value)
  say(case, "sd", sd)
  say(case, "t", t)
  say(case, "p", p)
  if (!absolute && dof > 0) {
    ci <- confint(fit, level = level)
    say(case, "ci_low", ci[, 1])
    say(case, "ci_high", ci[, 2])
  } else {
    say(case, "ci_low", value - q * sd)
    say(case, "ci_high", value + q * sd)
  }
  say(case, "sigma0", sigma0)
  if (dof > 0) {
    say(case, "r2", s$r.squared)
    say(case, "r2_adjusted", s$adj.r.squared)
    f <- if (is.null(s$fstatistic)) NA else s$fstatistic
    say(case, "f", if (is.null(s$fstatistic)) NA else f[1])
    say(case, "f_p", if (is.null(s$fstatistic)) NA else pf(f[1], f[2], f[3], lower.tail = FALSE))
  } else {
    say(case, "r2", NA); say(case, "r2_adjusted", NA); say(case, "f", NA); say(case, "f_p", NA)
  }
  ll <- logLik(fit)
  say(case, "log_likelihood", as.numeric(ll))
  say(case, "aic", AIC(fit))
  say(case, "bic", BIC(fit))
  say(case, "covariance", as.vector(v))
  say(case, "correlation", as.vector(cov2cor(vcov(fit))))
  h <- hatvalues(fit)
  say(case, "leverage", h)
  if (dof > 0) {
    rs <- rstandard(fit)
    cd <- cooks.distance(fit)
    if (absolute) {
      rs <- rs * s$sigma
      cd <- cd * s$sigma^2
    }
    say(case, "standardized", rs)
    say(case, "cooks", cd)
  } else {
    say(case, "standardized", rep(NA, n))
    say(case, "cooks", rep(NA, n))
  }
  if (!is.null(at)) {
    nd <- new_frame(terms, at[1], at[2])
    new_sigma <- if (d$weighted) sqrt(mean(d$sigma^2)) else 1
    pr <- predict(fit, newdata = nd, se.fit = TRUE)
    se <- pr$se.fit
    if (absolute) se <- se / s$sigma
    say(case, "predicted", pr$fit)
    if (dof > 0 || absolute) {
      say(case, "predicted_sd", se)
      say(case, "confidence", pr$fit + c(-1, 1) * q * se)
      say(case, "prediction", pr$fit + c(-1, 1) * q * sqrt(se^2 + scale^2 * new_sigma^2))
    }
    if (!absolute && dof > 0) {
      # R's own intervals, the σ of the new observation given as its weight.
      wt <- 1 / new_sigma^2
      say(case, "confidence_r", predict(fit, nd, interval = "confidence", level = level)[2:3])
      say(case, "prediction_r", suppressWarnings(
        predict(fit, nd, interval = "prediction", level = level, weights = wt))[2:3])
    }
  }
  # The chain of the first k terms, each against the one before.
  for (k in seq_len(u)) {
    m <- fit_terms(d, terms[1:k])
    ms <- summary(m)
    mdof <- m$df.residual
    say(case, paste0("model", k, "_sigma0"), if (mdof > 0) ms$sigma else NA)
    say(case, paste0("model", k, "_r2_adjusted"), if (mdof > 0) ms$adj.r.squared else NA)
    say(case, paste0("model", k, "_aic"), AIC(m))
    say(case, paste0("model", k, "_bic"), BIC(m))
    if (k > 1) {
      previous <- fit_terms(d, terms[1:(k - 1)])
      a <- if (mdof > 0) anova(previous, m)[2, "Pr(>F)"] else NA
      say(case, paste0("model", k, "_f_p"), a)
    }
  }
}

report("pendulum_parabola", "pendulum.obs", c(1, 2, 5), at = c(1.5, 0))
report("pendulum_parabola_99", "pendulum.obs", c(1, 2, 5), level = 0.99, at = c(1.5, 0))
report("pendulum_without_constant", "pendulum.obs", c(2, 5), at = c(1.5, 0))
report("pendulum_constant_and_square", "pendulum.obs", c(1, 5), at = c(0.7, 0))
report("pendulum_cubic", "pendulum.obs", c(1, 2, 5, 7), at = c(0.9, 0))
report("outlier_line", "outlier.obs", c(1, 2), at = c(6.5, 0))
report("weighted_line", "weighted.obs", c(1, 2), at = c(2.5, 0))
report("weighted_line_absolute", "weighted.obs", c(1, 2), absolute = TRUE, at = c(2.5, 0))
report("weighted_parabola_90", "weighted.obs", c(1, 2, 5), level = 0.90, at = c(7, 0))
report("surface", "surface.obs", c(1, 2, 3, 4), at = c(1.5, 0.5))
report("surface_without_constant", "surface.obs", c(2, 3, 4), at = c(1.5, 0.5))
report("three_points", "three.obs", c(1, 2), at = c(2.5, 0))
report("two_points", "two.obs", c(1, 2), at = c(1.5, 0))
report("far_from_zero", "collinear.obs", c(1, 2), at = c(10.5, 0))
report("constant_only", "three.obs", c(1), at = c(2, 0))
