import sys
from decimal import Decimal as D, getcontext, ROUND_HALF_EVEN, ROUND_FLOOR
from fractions import Fraction as F
getcontext().prec = 80
def mkpi():
    def at(x):
        x=D(x); s=D(0); t=1/x; n=1; sg=1; x2=x*x
        while True:
            term=t/n
            if term < D(10)**-85: break
            s+=sg*term; t/=x2; n+=2; sg=-sg
        return s
    return 16*at(5)-4*at(239)
PI=mkpi()
def sin(x):
    # x Decimal, reduce by 2pi
    x = x % (2*PI)
    s=D(0); t=x; n=1; x2=x*x
    while abs(t) > D(10)**-85:
        s+=t; t=-t*x2/((n+1)*(n+2)); n+=2
    return s
def cos(x): return sin(x+PI/2)
def atan(x):
    x=D(x)
    if x<0: return -atan(-x)
    if x>1: return PI/2-atan(1/x)
    for _ in range(4): x = x/(1+(1+x*x).sqrt())
    s=D(0); t=x; n=1; x2=x*x; sg=1
    while abs(t)/n > D(10)**-85:
        s+=sg*t/n; t*=x2; n+=2; sg=-sg
    return s*16
def dec(fr): return D(fr.numerator)/D(fr.denominator)
LNMAX = D("11356.5234062941439494918768678621406161272923593504400585682649724535258701293050440327967")
class Fault(Exception):
    def __init__(s,f): s.f=f
def rnd(v):
    # v Decimal or Fraction
    if isinstance(v, F):
        n = v.numerator; d=v.denominator
        q, r = divmod(n, d)
        if 2*r > d or (2*r == d and q % 2): q += 1
    else:
        fl = v.to_integral_value(rounding=ROUND_FLOOR); fr = v - fl
        if abs(fr - D("0.5")) < D(10)**-50:
            raise Exception("near tie %s" % v)
        q = int(fl) + (1 if fr > D("0.5") else 0)
    if q >= 2**63 or q < -2**63: raise Fault(1)
    q &= 0xffffffff
    return q - 2**32 if q >= 2**31 else q
def divq(a,b):
    if b==0: raise Fault(1 if a==0 else 2)
    return F(a,b)
def ref(name, args):
    a = args
    if name in ("SIN","COS","TAN"):
        x, b, m, an = a
        fr = divq(x,b) / an
        fr = fr - (fr.numerator // fr.denominator)
        if fr*12 == int(fr*12) or fr*8 == int(fr*8):
            k = fr*24  # exact table in 1/24 turns? use rational when exact
        t = 2*PI*dec(fr)
        if name=="SIN": v=sin(t)
        elif name=="COS": v=cos(t)
        else:
            c=cos(t)
            if abs(c) < D(10)**-60: raise Fault(1)
            v=sin(t)/c
        # exact ties
        v = v*m
        fl = v.to_integral_value(rounding=ROUND_FLOOR)
        if abs(v - fl - D("0.5")) < D(10)**-50: return rnd(F(int(fl)*2+1,2))
        if abs(v - v.to_integral_value()) < D(10)**-50: return rnd(F(int(v.to_integral_value())))
        return rnd(v)
    if name in ("ASIN","ACOS","ATAN"):
        x, b, m, an = a
        q = divq(x,b)
        if name!="ATAN" and abs(q) > 1: raise Fault(1)
        if name=="ATAN": th = atan(dec(q))
        else:
            s = dec(1 - q*q).sqrt()
            if name=="ASIN": th = atan(dec(q)/s) if s!=0 else (PI/2 if q>0 else -PI/2)
            else: th = PI/2 - (atan(dec(q)/s) if s!=0 else (PI/2 if q>0 else -PI/2))
        v = th/(2*PI)*an*m
        fl = v.to_integral_value(rounding=ROUND_FLOOR)
        if abs(v - fl - D("0.5")) < D(10)**-50: return rnd(F(int(fl)*2+1,2))
        if abs(v - v.to_integral_value()) < D(10)**-50: return rnd(F(int(v.to_integral_value())))
        return rnd(v)
    if name in ("EXP","EXPr","ALOG","ALOGr"):
        x, b, m = a
        q = divq(x,b)
        if name.startswith("ALOG") and q.denominator == 1:
            k = q.numerator
            if k > 4932: raise Fault(2)
            return rnd(F(10)**k * m) if abs(k) < 5000 else 0
        y = dec(q) * (D(10).ln() if name.startswith("ALOG") else 1)
        if y > LNMAX: raise Fault(2)
        if m == 0: return 0
        if y + D(abs(m)).ln() > LNMAX: raise Fault(2)
        if y > 50: raise Fault(1)
        if y < -30: return 0
        return rnd(y.exp()*m)
    if name in ("POWR","POWRs"):
        x,b,c,m = a
        q = divq(x,b)
        if q == 0:
            if c < 0: raise Fault(2)
            return m if c == 0 else 0
        if abs(c) < 200:
            return rnd(q**c * m)
        L = dec(abs(q)).ln()*c
        if L > LNMAX: raise Fault(2)
        if m==0: return 0
        if L > 50: raise Fault(1)
        if L < -30: return 0
        v = L.exp()*m*(-1 if q<0 and c%2 else 1)
        return rnd(v)
    if name in ("ROOT","ROOTs"):
        x,b,c,m = a
        q = divq(x,b)
        if c == 0: raise Fault(2)
        if q == 0:
            if c>0: return 0
            raise Fault(2)
        if q < 0 and c not in (1,-1): raise Fault(1)
        if c in (1,-1): return rnd(q**c*m)
        # exact roots
        def iroot(n,k):
            r = round(n ** (1.0/k))
            for t in (r-1,r,r+1):
                if t>=0 and t**k == n: return t
            return None
        p1, p2 = iroot(q.numerator, abs(c)), iroot(q.denominator, abs(c))
        if p1 is not None and p2 is not None:
            return rnd(F(p1,p2)**(1 if c>0 else -1) * m)
        v = (dec(q).ln()/c).exp()*m
        return rnd(v)
    if name in ("TURN",):
        x,y,an = a
        if x==0 and y==0: raise Fault(1)
        if abs(y) >= abs(x):
            beta = atan(D(-x)/D(y)); 
            if y>0: beta += PI
            elif x<0: beta += 2*PI
        else:
            beta = atan(D(y)/D(x)) + (PI/2 if x>0 else 3*PI/2)
        v = beta*an/(2*PI)
        fl = v.to_integral_value(rounding=ROUND_FLOOR)
        if abs(v - fl - D("0.5")) < D(10)**-50: return rnd(F(int(fl)*2+1,2))
        return rnd(v)
    return None

# ---- the rest of the functions, exactly, and the sweep itself

def isqrt_round(v):
    from math import isqrt
    r = isqrt(v)
    return r + 1 if v - r * r > r else r

def ref2(name, a):
    if name == "STEP":
        d, n = a
        fr = F(d, 360)
        t = 2 * PI * dec(fr)
        out = []
        for v in (sin(t) * n, cos(t) * n):
            fl = v.to_integral_value(rounding=ROUND_FLOOR)
            if abs(v - fl - D("0.5")) < D(10)**-50:
                out.append(rnd(F(int(fl) * 2 + 1, 2)))
            elif abs(v - v.to_integral_value()) < D(10)**-50:
                out.append(int(v.to_integral_value()))
            else:
                out.append(rnd(v))
        return out
    if name == "DIVM":
        x, b, c = a
        p = ((x * c + 2**31) % 2**32) - 2**31
        return [rnd(divq(p, b))]
    if name in ("SQRT", "HYP"):
        if name == "SQRT":
            v, m = a
        else:
            x, y, m = a
            v = ((x * x + y * y + 2**31) % 2**32) - 2**31
        if v < 0:
            raise Fault(1)
        r = isqrt_round(v * m * m)
        return [rnd(F(r if m >= 0 else -r))]
    if name in ("LOG", "LN"):
        x, b, m = a
        q = divq(x, b)
        if q < 0: raise Fault(1)
        if q == 0: raise Fault(2)
        if q == 1: return [0]
        if name == "LOG":
            for k in range(-20, 21):
                if q == F(10)**k: return [rnd(F(k * m))]
            return [rnd(dec(q).ln() / D(10).ln() * m)]
        return [rnd(dec(q).ln() * m)]
    if name == "PI":
        return [rnd(PI * a[0])]
    return [ref(name, a)]

def cases():
    ms = [1, 25, 1000, 1000000, 2147483647, -7]
    for d in range(360):
        for n in range(1, 50, 2):
            yield "STEP", (d, n)
    for name in ("SIN", "COS", "TAN"):
        for d in range(0, 360):
            for m in (1, 49, 1000000, 2147483647):
                yield name, (d, 1, m, 360)
        for k in range(-50, 51, 7):
            for b in (7, 1000, -13):
                yield name, (k * 1000 + 1, b, 1000000, 360)
    for name in ("ASIN", "ACOS"):
        for x in range(-1000, 1001, 25):
            for m in (1, 1000000, 2147483647):
                yield name, (x, 1000, m, 360)
    for x in (-100000, -1000, -7, -1, 0, 1, 3, 7, 500, 1000, 2147483647):
        for b in (1, 7, 1000, -3):
            yield "ATAN", (x, b, 1000000, 360)
    for x in range(-20, 21, 3):
        for y in range(-20, 21, 3):
            yield "TURN", (x, y, 360)
            yield "TURN", (x * 1000 + 1, y, 1000)
    for v in list(range(0, 101)) + [2147483647, 1000001, 999999999]:
        yield "SQRT", (v, 1000)
    for x, y in ((3, 4), (1, 1), (46340, 46340), (46341, 1), (-7, 24), (100000, 1)):
        for m in (1, 1000, -33):
            yield "HYP", (x, y, m)
    for x in (1, 2, 3, 10, -2, 999, 1001):
        for b in (1, 2, 1000, -3):
            for c in (-3, -1, 0, 1, 2, 3, 7, 30):
                yield "POWR", (x, b, c, 1000)
                if c != 0:
                    yield "ROOT", (x, b, c, 1000)
    for x in (1, 2, 7, 10, 100, 1000, 12345, 2147483647):
        for b in (1, 3, 1000, 100000):
            for name in ("LOG", "LN"):
                yield name, (x, b, 1000000)
    for x in (-300, -23, -10, -1, 0, 1, 2, 7, 10, 15, 43, 44):
        for b in (1, 2, 3, 10):
            for name in ("EXP", "ALOG"):
                yield name, (x, b, 1000)
    for m in (1, 2, 3, 7, 100, 1000, 1000000, 2147483647, -2147483647):
        yield "PI", (m,)
    for x, b, c in ((100000, 3, 100000), (5, 2, 1), (7, 2, 1), (-7, 2, 1), (1, 0, 1), (0, 0, 1), (2147483647, 1, 2)):
        yield "DIVM", (x, b, c)

def main():
    out = ["# Real-function sweep: NAME arguments -> expected (I: invalid operation, R: range error).",
           "# Generated by realmath_sweep.py from a 80-digit decimal evaluation; do not edit."]
    for name, a in cases():
        try:
            r = " ".join(str(v) for v in ref2(name, a))
        except Fault as e:
            r = "I" if e.f == 1 else "R"
        out.append("%s %s -> %s" % (name, " ".join(str(v) for v in a), r))
    open(sys.argv[1], "w").write("\n".join(out) + "\n")

if __name__ == "__main__":
    main()
