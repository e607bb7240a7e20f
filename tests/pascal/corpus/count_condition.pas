program countcond;
const
  a: array[1..10] of integer = (5, -3, 8, 0, 12, -7, 6, 3, -1, 10);
var
  i, pos, neg, even: integer;
begin
  pos := 0; neg := 0; even := 0;
  for i := 1 to 10 do
  begin
    if a[i] > 0 then
      pos := pos + 1
    else if a[i] < 0 then
      neg := neg + 1;
    if a[i] mod 2 = 0 then
      inc(even);
  end;
  writeln('положительных: ', pos);
  writeln('отрицательных: ', neg);
  writeln('чётных: ', even);
  writeln(-7 mod 2, ' ', -7 div 2, ' ', 7 mod -2, ' ', 7 div -2);
end.
