program CallsRecursion;
{ Recursion: factorial, Fibonacci, Euclid, powers, and two procedures
  calling each other through a forward declaration. }
var
  i: integer;

function Factorial(n: integer): longint;
begin
  if n <= 1 then
    Factorial := 1
  else
    Factorial := n * Factorial(n - 1);
end;

function Fib(n: integer): integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

function Gcd(a, b: integer): integer;
begin
  if b = 0 then
    Gcd := a
  else
    Gcd := Gcd(b, a mod b);
end;

function Power(x: real; n: integer): real;
begin
  if n = 0 then
    Power := 1
  else if odd(n) then
    Power := x * Power(x, n - 1)
  else
    Power := sqr(Power(x, n div 2));
end;

procedure Odd2(n: integer); forward;

procedure Even2(n: integer);
begin
  write('even ', n, '; ');
  if n > 0 then
    Odd2(n - 1);
end;

procedure Odd2(n: integer);
begin
  write('odd ', n, '; ');
  if n > 0 then
    Even2(n - 1);
end;

procedure CountDown(n: integer);
begin
  if n = 0 then
  begin
    writeln('start!');
    exit;
  end;
  write(n, ' ');
  CountDown(n - 1);
  write('(', n, ')');
end;

begin
  for i := 0 to 12 do
    write(Factorial(i), ' ');
  writeln;
  for i := 0 to 15 do
    write(Fib(i), ' ');
  writeln;
  writeln(Gcd(84, 36), ' ', Gcd(17, 5), ' ', Gcd(0, 9));
  writeln(Power(2, 10):0:0, ' ', Power(1.5, 3):0:3);
  Even2(5);
  writeln;
  CountDown(5);
  writeln;
end.
