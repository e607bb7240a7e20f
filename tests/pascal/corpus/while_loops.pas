program whiles;
var
  n, digits, s, k: integer;
begin
  n := 90125;
  digits := 0;
  s := 0;
  while n > 0 do
  begin
    s := s + n mod 10;
    n := n div 10;
    digits := digits + 1;
  end;
  writeln(digits, ' цифр, сумма ', s);
  k := 1;
  while k < 1000 do
    k := k * 3;
  writeln(k);
  while false do
    writeln('никогда');
  n := 48; k := 18;
  while n <> k do
    if n > k then n := n - k else k := k - n;
  writeln('НОД = ', n);
end.
